// Escapes text for XML attribute values and element content, so that names such as "Kelly's Killers" or
// "BB&T Ballpark" stay well-formed.
#pragma once

#include <string>
#include <string_view>

class XmlText {
 public:
  // Appends text to out with &, <, >, " and ' replaced by entities and control bytes other than tab,
  // line feed and carriage return dropped. Bytes that are not UTF-8 are taken as Latin-1, the other
  // encoding found in the public files, so the document stays well-formed.
  static void append(std::string& out, std::string_view text);
  static std::string escape(std::string_view text);
};
