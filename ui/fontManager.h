// Owner of the sixteen fonts, loaded once at start-up (placeholder).
#pragma once

class fontManager {
 public:
  static fontManager* getInstance();

 private:
  fontManager() = default;
  static fontManager* pfontManager;
};
