/*
 * Counts ordered four-wheel choices in extended precision, rounded once: 5 wheels give 4·3·2·5 =
 * 120.
 */
#include "calc/train_search.h"

namespace wheelfit {

float trainsToTry(float wheelCount) {
    using namespace num;
    const Ext n = ext(wheelCount);
    return store(mul(mul(mul(sub(n, ext(1.0f)), sub(n, ext(2.0f))), sub(n, ext(3.0f))), n));
}

}  // namespace wheelfit
