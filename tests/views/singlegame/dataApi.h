// The real data API for the screen tests: the server at the compiled-in base URL, or the data tool's server
// started on that port for the test process when nothing answers there.
#pragma once
#include <string>

namespace dataApi {
// True once a document of the API answers; starts the data tool's server when needed (it prepares its cache
// first when that is missing, which takes a few seconds).
bool ensureRunning(std::string* error);
// The bytes of one document, fetched the way a user of curl would.
std::string fetch(const std::string& name);
}  // namespace dataApi
