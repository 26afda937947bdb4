/*
 * A stable partition keeps each group, undelivered then delivered, in its existing order.
 */
#include "watch/watch_list_order.h"

#include <algorithm>

void Watch_PutDeliveredLast(std::vector<ParcelSummary>& parcels) {
  std::stable_partition(parcels.begin(), parcels.end(),
                        [](const ParcelSummary& parcel) { return !parcel.delivered; });
}
