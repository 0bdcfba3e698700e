// The either-value is header-only; this unit keeps the module non-empty.
#include "core/error/either.h"
