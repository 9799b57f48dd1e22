#pragma once
// The device context of a paint or print pass: the painter of the surface (the view's canvas,
// a printer, a PDF), and the mapping of logical units to device pixels in the window/viewport
// pairs the drawings are written for. The view sets the current context before a pass; the
// drawing layer and every drawing reach it through CurrentDeviceContext().

#include <QPoint>
#include <QRgb>
#include <QTransform>

class QImage;
class QPainter;

namespace common {

enum class MapMode { Text, Isotropic, Anisotropic };

// Logical -> device: d = (l - windowOrg) * viewportExt / windowExt + viewportOrg, per axis.
// In isotropic mode the viewport extent is narrowed on the axis with the larger scale, so one
// logical unit is as wide as it is high (square device pixels assumed, as on screens and
// printers), with the sign kept and never shrunk to 0.
class ViewMapping {
public:
    MapMode mode() const { return mode_; }
    void SetMapMode(MapMode mode);
    // Both return false and change nothing for a zero extent or in text mode.
    bool SetWindowExt(int cx, int cy);
    bool SetViewportExt(int cx, int cy);
    void SetWindowOrg(int x, int y) { windowOrg_ = {x, y}; }
    void SetViewportOrg(int x, int y) { viewportOrg_ = {x, y}; }

    QPoint windowExt() const { return windowExt_; }
    QPoint viewportExt() const { return viewportExt_; }
    QPoint windowOrg() const { return windowOrg_; }
    QPoint viewportOrg() const { return viewportOrg_; }

    QTransform Transform() const;
    QPoint LogicalToDevice(QPoint p) const;
    QPoint DeviceToLogical(QPoint p) const;

private:
    void FixIsotropic();

    MapMode mode_ = MapMode::Text;
    QPoint windowExt_{1, 1};
    QPoint viewportExt_{1, 1};
    QPoint windowOrg_{0, 0};
    QPoint viewportOrg_{0, 0};
};

struct DeviceContext {
    QPainter* painter = nullptr;
    bool printing = false;
    // The screen canvas behind the painter (null when printing), for reading pixels back.
    const QImage* surface = nullptr;
    ViewMapping mapping;
    // The current position of the drawing layer's line and text calls, in logical units.
    QPoint currentPosition{0, 0};

    // Each changes the mapping and hands it to the painter at once.
    void SetMapMode(MapMode mode);
    void SetWindowExt(int cx, int cy);
    void SetViewportExt(int cx, int cy);
    void SetWindowOrg(int x, int y);
    void SetViewportOrg(int x, int y);
    void ApplyMapping();

    // The colour at a logical point of the screen canvas; white outside it or when printing.
    QRgb GetPixel(int x, int y) const;
};

DeviceContext* CurrentDeviceContext();
void SetCurrentDeviceContext(DeviceContext* dc);

}  // namespace common
