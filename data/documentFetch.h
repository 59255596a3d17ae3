// Fetches one remote document of the data API into its working file in-process (libcurl), loads it into a
// reader and removes the working file whatever happened. Finished transfers leave their handle, and with it
// the open connection to the data API, for the next fetch of any loader.
#pragma once
#include <mutex>
#include <string>

#include "ofxXmlSettings.h"

class documentFetch {
 public:
  struct options {
    std::string baseURL;  // ends in "/"
    int connectTimeoutSeconds = 5;
    int maxTimeSeconds = 20;  // the whole transfer, a stalled one included
    long long maxBytes = 16ll << 20;
  };

  // The compiled-in defaults (BASE_URL and the limits above).
  static options defaultOptions();
  // Tests point the fetch at their own server and shorten the limits; the program calls it only for a
  // ZEPHLIN_BASE_URL given at start.
  static void setOptions(const options& o);
  static options getOptions();

  // Key + ".xml": fetched under the base URL, loaded into reader. False, without a request, for a key that
  // is not made of letters, digits, '-' and '_' or that names a shipped file, and for a base URL that is
  // neither http nor https; false for any transfer error, HTTP error, oversized or unreadable body, and for
  // a well-formed document whose root element is not root (a portal's page, a feed), which would otherwise
  // be parsed into a screen of defaults.
  static bool fetch(const std::string& key, const std::string& root, ofxXmlSettings& reader);

  static bool isFetchableKey(const std::string& key);
  // Percent-encodes every byte that may not stand in a URL path segment as it is.
  static std::string encodePathSegment(const std::string& text);
  // The working file of a document name, "xml/" + name under the data folder.
  static std::string workingFile(const std::string& name);
  // The only protocol a transfer may use, that of the base URL ("http" or "https"), or "" for any other.
  static std::string protocolFor(const std::string& baseURL);

 private:
  // The transfer's outcome: "" when the whole body is in the file, else what failed.
  static std::string download(const options& o, const std::string& url, int fd);
  static void* takeHandle();
  static void giveBack(void* handle);

  static std::mutex optionsMutex;
  static options current;
  static bool haveCurrent;
};
