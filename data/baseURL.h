// The base URL of the data API, compiled in; every including file keeps its own copy.
#pragma once
#include <string>

#ifndef ZEPHLIN_BASE_URL
#define ZEPHLIN_BASE_URL "http://127.0.0.1:8642/"
#endif

static const std::string BASE_URL = ZEPHLIN_BASE_URL;
