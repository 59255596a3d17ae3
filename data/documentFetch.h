// Fetches one remote document of the data API into its working file with curl (argument vector,
// no shell), loads it into a reader and removes the working file whatever happened.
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
    std::string program = "curl";
  };

  // The compiled-in defaults (BASE_URL and the limits above).
  static options defaultOptions();
  // Tests point the fetch at their own server and shorten the limits; the program never calls it.
  static void setOptions(const options& o);
  static options getOptions();

  // Key + ".xml": fetched under the base URL, loaded into reader. False, without running the
  // downloader, for a key that is not made of letters, digits, '-' and '_' or that names a
  // shipped file; false for any transfer error, HTTP error, oversized or unreadable body, and for
  // a well-formed document whose root element is not root (a portal's page, a feed), which would
  // otherwise be parsed into a screen of defaults.
  static bool fetch(const std::string& key, const std::string& root, ofxXmlSettings& reader);

  static bool isFetchableKey(const std::string& key);
  // Percent-encodes every byte that may not stand in a URL path segment as it is.
  static std::string encodePathSegment(const std::string& text);
  // The working file of a document name, "xml/" + name under the data folder.
  static std::string workingFile(const std::string& name);
  // The only protocol curl may use: that of the base URL.
  static std::string protocolsFor(const std::string& baseURL);

 private:
  static int runDownloader(const options& o, const std::string& url, const std::string& file);
  static std::mutex optionsMutex;
  static options current;
  static bool haveCurrent;
};
