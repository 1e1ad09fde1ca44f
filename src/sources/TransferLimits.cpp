/*
 * Holds the one set of limits, built on first use; callers get a reference, so a change is seen by
 * all.
 */
#include "sources/TransferLimits.h"

TransferLimits& transfer_limits() {
    static TransferLimits limits;
    return limits;
}
