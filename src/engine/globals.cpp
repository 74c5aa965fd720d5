#include "engine/loader/com_server_loader.h"
#include "engine/log/auth_log.h"

namespace orvalt {

// Built in this order before anything else in the library, and destroyed in reverse after it.
[[gnu::init_priority(101)]] CLogSink g_logSink;
[[gnu::init_priority(102)]] CComServerLoader g_parserLib(CLSID_DVDParser, "zxdvdparser");
[[gnu::init_priority(103)]] CAuthLog g_authLog;

}  // namespace orvalt
