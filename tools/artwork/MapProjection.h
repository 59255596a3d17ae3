// The team map's projection: a Lambert conformal conic, a similarity onto the map's pixels fitted to the
// franchise positions, and a smooth, fold-free rubber-sheet correction that draws each city onto its circles.
#pragma once
#include <string>
#include <vector>

struct MapCode {
  std::string code;
  double x, y;       // the code's position on the map image, in pixels
  std::string city;  // the city whose ballpark the code stands for
  double lat, lon;
};

class MapProjection {
 public:
  // Fits everything to the codes; lambda trades the correction's smoothness for closeness.
  void fit(const std::vector<MapCode>& codes, double lambda);
  // Longitude and latitude in degrees to map pixels.
  void project(double lat, double lon, double& x, double& y) const;
  // The conic and the similarity only, before the correction.
  void projectPlain(double lat, double lon, double& x, double& y) const;

  // The smallest and largest local area factor of the correction over the map: above 0 means no folds.
  void correctionRange(double width, double height, double& minFactor, double& maxFactor) const;
  std::string describe() const;

 private:
  // The similarity (a, b, tx, ty) by least squares over the codes, for the conic as it stands.
  void fitSimilarity(const std::vector<MapCode>& codes);
  void conic(double lat, double lon, double& u, double& v) const;
  void correct(double& x, double& y) const;
  double lon0 = -96, lat1 = 33, lat2 = 45, lat0 = 39;
  double a = 1, b = 0, tx = 0, ty = 0;     // x = a u - b v + tx, y = -(b u + a v) + ty
  std::vector<double> srcX, srcY, wx, wy;  // rubber-sheet centres and weights (last three: affine part)
};
