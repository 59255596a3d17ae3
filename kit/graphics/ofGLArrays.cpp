/*
 * Enables the vertex and texture-coordinate arrays for a single glDrawArrays call and disables
 * both afterwards; a null array or fewer than three points draws nothing.
 */
#include "ofGLArrays.h"

#include "ofGLES.h"

void ofDrawTexturedTriangleFan(const float* points, const float* texCoords, int count) {
  if (!points || !texCoords || count < 3) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, points);
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
  glDrawArrays(GL_TRIANGLE_FAN, 0, count);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}
