// Stands in for a host executable that starts no engine and so writes no
// line to the stand-in's log: host_run_test must then report every run as
// failed and still print its summary.
#include <windows.h>

int APIENTRY wWinMain(_In_ HINSTANCE, _In_opt_ HINSTANCE, _In_ wchar_t*, _In_ int) { return 0; }
