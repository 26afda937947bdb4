#pragma once
// The order in which the window lists the parcels: those still on their way
// first, the delivered ones after them, each group in the order added.

#include <vector>

#include "watch/watch_store.h"

void Watch_PutDeliveredLast(std::vector<ParcelSummary>& parcels);
