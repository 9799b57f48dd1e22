#include "common/devicecontext.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace common {

void ViewMapping::SetMapMode(MapMode mode) {
    if (mode == MapMode::Text) {
        windowExt_ = viewportExt_ = {1, 1};
    } else if (mode == MapMode::Isotropic && mode_ != MapMode::Isotropic) {
        // Entering isotropic mode starts from a square mapping; callers set both extents next.
        windowExt_ = viewportExt_ = {1, 1};
    }
    mode_ = mode;
}

bool ViewMapping::SetWindowExt(int cx, int cy) {
    if (mode_ == MapMode::Text || cx == 0 || cy == 0) return false;
    windowExt_ = {cx, cy};
    if (mode_ == MapMode::Isotropic) FixIsotropic();
    return true;
}

bool ViewMapping::SetViewportExt(int cx, int cy) {
    if (mode_ == MapMode::Text || cx == 0 || cy == 0) return false;
    viewportExt_ = {cx, cy};
    if (mode_ == MapMode::Isotropic) FixIsotropic();
    return true;
}

void ViewMapping::FixIsotropic() {
    double xdim = std::fabs(static_cast<double>(viewportExt_.x()) / windowExt_.x());
    double ydim = std::fabs(static_cast<double>(viewportExt_.y()) / windowExt_.y());
    if (xdim > ydim) {
        int min = viewportExt_.x() >= 0 ? 1 : -1;
        int cx = static_cast<int>(std::floor(viewportExt_.x() * ydim / xdim + 0.5));
        viewportExt_.setX(cx ? cx : min);
    } else if (ydim > xdim) {
        int min = viewportExt_.y() >= 0 ? 1 : -1;
        int cy = static_cast<int>(std::floor(viewportExt_.y() * xdim / ydim + 0.5));
        viewportExt_.setY(cy ? cy : min);
    }
}

QTransform ViewMapping::Transform() const {
    double sx = static_cast<double>(viewportExt_.x()) / windowExt_.x();
    double sy = static_cast<double>(viewportExt_.y()) / windowExt_.y();
    return QTransform(sx, 0, 0, sy, viewportOrg_.x() - windowOrg_.x() * sx, viewportOrg_.y() - windowOrg_.y() * sy);
}

QPoint ViewMapping::LogicalToDevice(QPoint p) const {
    auto axis = [](int l, int wo, int we, int ve, int vo) {
        return static_cast<int>(std::lround(static_cast<double>(l - wo) * ve / we)) + vo;
    };
    return {axis(p.x(), windowOrg_.x(), windowExt_.x(), viewportExt_.x(), viewportOrg_.x()),
            axis(p.y(), windowOrg_.y(), windowExt_.y(), viewportExt_.y(), viewportOrg_.y())};
}

QPoint ViewMapping::DeviceToLogical(QPoint p) const {
    auto axis = [](int d, int wo, int we, int ve, int vo) {
        return static_cast<int>(std::lround(static_cast<double>(d - vo) * we / ve)) + wo;
    };
    return {axis(p.x(), windowOrg_.x(), windowExt_.x(), viewportExt_.x(), viewportOrg_.x()),
            axis(p.y(), windowOrg_.y(), windowExt_.y(), viewportExt_.y(), viewportOrg_.y())};
}

void DeviceContext::SetMapMode(MapMode mode) {
    mapping.SetMapMode(mode);
    ApplyMapping();
}

void DeviceContext::SetWindowExt(int cx, int cy) {
    mapping.SetWindowExt(cx, cy);
    ApplyMapping();
}

void DeviceContext::SetViewportExt(int cx, int cy) {
    mapping.SetViewportExt(cx, cy);
    ApplyMapping();
}

void DeviceContext::SetWindowOrg(int x, int y) {
    mapping.SetWindowOrg(x, y);
    ApplyMapping();
}

void DeviceContext::SetViewportOrg(int x, int y) {
    mapping.SetViewportOrg(x, y);
    ApplyMapping();
}

void DeviceContext::ApplyMapping() {
    if (painter) painter->setWorldTransform(mapping.Transform());
}

QRgb DeviceContext::GetPixel(int x, int y) const {
    if (!surface || printing) return qRgb(255, 255, 255);
    QPoint d = mapping.LogicalToDevice({x, y});
    if (!surface->rect().contains(d)) return qRgb(255, 255, 255);
    return surface->pixel(d) | 0xFF000000u;
}

namespace {
DeviceContext* g_current = nullptr;
}

DeviceContext* CurrentDeviceContext() { return g_current; }
void SetCurrentDeviceContext(DeviceContext* dc) { g_current = dc; }

}  // namespace common
