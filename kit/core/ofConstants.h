// Shared constants and small aliases of the kit.
#pragma once
#include <memory>

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };
enum ofOrientation { OF_ORIENTATION_DEFAULT = 1 };

template <typename T>
using ofPtr = std::shared_ptr<T>;

#ifndef PI
#define PI 3.14159265358979323846
#endif
#ifndef TWO_PI
#define TWO_PI 6.28318530717958647693
#endif
#define DEG_TO_RAD (PI / 180.0)
#define RAD_TO_DEG (180.0 / PI)
