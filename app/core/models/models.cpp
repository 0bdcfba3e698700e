// Shared models of the application live in this module.
