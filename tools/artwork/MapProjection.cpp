/*
 * Maps latitude and longitude to map pixels in three stages: a Lambert conformal conic on the unit
 * sphere, a rotation, scale and shift fitted by least squares, and a thin-plate spline that draws
 * each city towards its circles. fit grid-searches the conic's meridian and parallels, refitting
 * the similarity for each, then builds the spline from the plain positions. Until fit has built
 * the spline, correct changes nothing because srcX is empty. solve serves both the 4x4 normal
 * equations and the spline's (n+3)-square system.
 */
#include "MapProjection.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {
const double kDeg = M_PI / 180.0;

// Solves A x = b in place (Gaussian elimination with partial pivoting); A is n x n, row-major.
std::vector<double> solve(std::vector<double> A, std::vector<double> b) {
  // Gauss-Jordan: each pivot row, the largest entry in its column, clears that column in every
  // other row, leaving a diagonal that the last loop divides out.
  size_t n = b.size();
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(A[r * n + c]) > std::fabs(A[p * n + c])) p = r;
    for (size_t k = 0; k < n; ++k) std::swap(A[c * n + k], A[p * n + k]);
    std::swap(b[c], b[p]);
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      double f = A[r * n + c] / A[c * n + c];
      for (size_t k = c; k < n; ++k) A[r * n + k] -= f * A[c * n + k];
      b[r] -= f * b[c];
    }
  }
  for (size_t i = 0; i < n; ++i) b[i] /= A[i * n + i];
  return b;
}

// The thin-plate kernel on distances measured in thousands of pixels.
double kernel(double dx, double dy) {
  // With distances in thousands of pixels, 0.5 r² log r² equals r² log r: zero at distance 0 and
  // at exactly 1000 px.
  double r2 = (dx * dx + dy * dy) / 1e6;
  return r2 <= 0 ? 0 : 0.5 * r2 * std::log(r2);
}

void nearestOnSegment(double px, double py, double ax, double ay, double bx, double by, double& qx, double& qy) {
  double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
  // t is the projection parameter clamped to the segment, 0 at a and 1 at b; a zero-length segment
  // returns a.
  double t = len == 0 ? 0 : std::max(0.0, std::min(1.0, ((px - ax) * dx + (py - ay) * dy) / len));
  qx = ax + t * dx;
  qy = ay + t * dy;
}
}  // namespace

void MapProjection::conic(double lat, double lon, double& u, double& v) const {
  double p1 = lat1 * kDeg, p2 = lat2 * kDeg, p0 = lat0 * kDeg;
  // n is the cone constant; equal parallels use the single-parallel value sin(lat1) instead of the
  // 0/0 the general formula would give.
  double n = std::fabs(lat1 - lat2) < 1e-9 ? std::sin(p1)
                                           : std::log(std::cos(p1) / std::cos(p2)) /
                                                 std::log(std::tan(M_PI / 4 + p2 / 2) / std::tan(M_PI / 4 + p1 / 2));
  double F = std::cos(p1) * std::pow(std::tan(M_PI / 4 + p1 / 2), n) / n;
  double rho = F / std::pow(std::tan(M_PI / 4 + lat * kDeg / 2), n);
  double rho0 = F / std::pow(std::tan(M_PI / 4 + p0 / 2), n);
  double theta = n * (lon - lon0) * kDeg;
  u = rho * std::sin(theta);
  // u grows eastwards and v northwards, in earth radii, with v = 0 where lat0 meets the central
  // meridian.
  v = rho0 - rho * std::cos(theta);
}

void MapProjection::projectPlain(double lat, double lon, double& x, double& y) const {
  double u, v;
  conic(lat, lon, u, v);
  x = a * u - b * v + tx;
  // The minus sign turns north-up into image rows that count downwards.
  y = -(b * u + a * v) + ty;
}

void MapProjection::correct(double& x, double& y) const {
  size_t n = srcX.size();
  if (n == 0) return;
  // The affine part uses coordinates over 1000, matching the bordering rows built in fit.
  double dx = wx[n] + wx[n + 1] * x / 1000 + wx[n + 2] * y / 1000;
  double dy = wy[n] + wy[n + 1] * x / 1000 + wy[n + 2] * y / 1000;
  for (size_t i = 0; i < n; ++i) {
    double k = kernel(x - srcX[i], y - srcY[i]);
    dx += wx[i] * k;
    dy += wy[i] * k;
  }
  x += dx;
  y += dy;
}

void MapProjection::project(double lat, double lon, double& x, double& y) const {
  projectPlain(lat, lon, x, y);
  correct(x, y);
}

void MapProjection::fitSimilarity(const std::vector<MapCode>& codes) {
  // Normal equations of x = a u - b v + tx, y = -b u - a v + ty over every code.
  std::vector<double> A(16, 0.0), rhs(4, 0.0);
  for (const MapCode& c : codes) {
    double u, v;
    conic(c.lat, c.lon, u, v);
    // Each code gives two equations, one per pixel axis, in (a, b, tx, ty); the summed outer
    // products build the normal matrix and right-hand side.
    const double rows[2][4] = {{u, -v, 1, 0}, {-v, -u, 0, 1}};
    const double t[2] = {c.x, c.y};
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 4; ++i) {
        rhs[i] += rows[r][i] * t[r];
        for (int j = 0; j < 4; ++j) A[i * 4 + j] += rows[r][i] * rows[r][j];
      }
  }
  std::vector<double> s = solve(A, rhs);
  a = s[0];
  b = s[1];
  tx = s[2];
  ty = s[3];
}

void MapProjection::fit(const std::vector<MapCode>& codes, double lambda) {
  srcX.clear();
  // 1. The conic's parallels and meridian, and the similarity, by least squares over every code.
  double bestErr = 1e300;
  double best[3] = {lon0, lat1, lat2};
  // 17 meridians times every parallel pair with lat2 at or above lat1, each scored by the summed
  // squared pixel error of the plain projection.
  for (double l0 = -104; l0 <= -88; l0 += 1)
    for (double s1 = 20; s1 <= 48; s1 += 2)
      for (double s2 = s1; s2 <= 58; s2 += 2) {
        lon0 = l0;
        lat1 = s1;
        lat2 = s2;
        fitSimilarity(codes);
        double err = 0;
        for (const MapCode& c : codes) {
          double x, y;
          projectPlain(c.lat, c.lon, x, y);
          err += (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
        }
        if (err < bestErr) {
          bestErr = err;
          best[0] = l0;
          best[1] = s1;
          best[2] = s2;
        }
      }
  lon0 = best[0];
  lat1 = best[1];
  lat2 = best[2];
  fitSimilarity(codes);

  // 2. Each city's target: the nearest point of its circles' footprint (their positions and the segments
  //    between them), since a city with several franchises has them side by side.
  std::map<std::string, std::vector<const MapCode*>> byCity;
  // std::map orders cities by name, so the spline's centres come in the same order on every run.
  for (const MapCode& c : codes) byCity[c.city].push_back(&c);
  std::vector<double> tgtX, tgtY;
  for (const auto& entry : byCity) {
    const std::vector<const MapCode*>& group = entry.second;
    double px, py;
    projectPlain(group[0]->lat, group[0]->lon, px, py);
    double bx = group[0]->x, by = group[0]->y, bestD = 1e300;
    for (size_t i = 0; i < group.size(); ++i)
      for (size_t j = i; j < group.size(); ++j) {
        double qx, qy;
        nearestOnSegment(px, py, group[i]->x, group[i]->y, group[j]->x, group[j]->y, qx, qy);
        double d = std::hypot(qx - px, qy - py);
        if (d < bestD) {
          bestD = d;
          bx = qx;
          by = qy;
        }
      }
    srcX.push_back(px);
    srcY.push_back(py);
    tgtX.push_back(bx);
    tgtY.push_back(by);
  }

  // 3. A smoothing thin-plate spline from the plain positions towards the targets.
  size_t n = srcX.size(), N = n + 3;
  std::vector<double> M(N * N, 0.0);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) M[i * N + j] = kernel(srcX[i] - srcX[j], srcY[i] - srcY[j]);
    // lambda on the diagonal trades closeness for smoothness: 0 passes exactly through every
    // target, larger values pull towards the affine part.
    M[i * N + i] += lambda;
    const double p[3] = {1, srcX[i] / 1000, srcY[i] / 1000};
    // The bordering rows carry 1, x/1000 and y/1000 and leave a zero 3x3 corner; with zero
    // right-hand sides they make the kernel weights sum to zero against each.
    for (int k = 0; k < 3; ++k) M[i * N + n + k] = M[(n + k) * N + i] = p[k];
  }
  std::vector<double> bx(N, 0.0), by(N, 0.0);
  for (size_t i = 0; i < n; ++i) {
    bx[i] = tgtX[i] - srcX[i];
    by[i] = tgtY[i] - srcY[i];
  }
  wx = solve(M, bx);
  wy = solve(M, by);
}

void MapProjection::correctionRange(double width, double height, double& minFactor, double& maxFactor) const {
  minFactor = 1e300;
  maxFactor = -1e300;
  // J is the determinant of the correction's derivative, from 4-pixel forward differences on a
  // 20-pixel grid: 1 keeps area, 0.5 halves it, below 0 folds.
  const double h = 4;
  for (double y = 0; y <= height; y += 20)
    for (double x = 0; x <= width; x += 20) {
      double x0 = x, y0 = y, x1 = x + h, y1 = y, x2 = x, y2 = y + h;
      correct(x0, y0);
      correct(x1, y1);
      correct(x2, y2);
      double J = ((x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0)) / (h * h);
      minFactor = std::min(minFactor, J);
      maxFactor = std::max(maxFactor, J);
    }
}

std::string MapProjection::describe() const {
  char text[256];
  std::snprintf(text, sizeof text,
                "Lambert conformal conic, central meridian %.0f, standard parallels %.0f and %.0f; "
                "%.1f px per earth radius, turned %.2f degrees",
                lon0, lat1, lat2, std::hypot(a, b), std::atan2(b, a) / kDeg);
  return text;
}
