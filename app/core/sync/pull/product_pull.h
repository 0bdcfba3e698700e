#pragma once
// The choice among local product rows that stand for one server product
// lives with the product merge that every product refresh shares.
#include "core/storage/database/records/product_merge.h"
