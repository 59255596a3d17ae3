// Client-array drawing for callers above the kit that lay out their own vertices (OpenGL ES 1.x subset).
#pragma once

// Draws count points (x, y pairs) as one triangle fan with matching texture coordinates (u, v pairs),
// textured by whatever texture the caller has bound and tinted by the current colour.
void ofDrawTexturedTriangleFan(const float* points, const float* texCoords, int count);
