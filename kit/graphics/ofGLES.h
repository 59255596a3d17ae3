// The OpenGL ES 1.x subset on desktop GL: the few ES-only names map onto their desktop twins.
#pragma once
#include <GL/gl.h>

inline void glOrthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) { glOrtho(l, r, b, t, n, f); }
