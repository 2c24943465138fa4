#include "hostsim/handle_pool.h"

namespace hostsim {

constinit HandlePool theHandlePool;

}  // namespace hostsim
