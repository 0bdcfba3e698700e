#pragma once
// Resource numbers of the host executable.
#define IDI_APP_ICON 101
