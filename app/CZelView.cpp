/*
 * Paints the displays into a kept image, turns mouse input into draw requests, and prints or
 * previews the same displays. The timer and the mouse handlers set drawRequest and call
 * Invalidate; paintEvent then brings canvas_ up to date through PaintPending and OnDraw and copies
 * it to the window. OnDraw serves screen and paper alike, dc.printing choosing between ScreenPass
 * and PrintPass. A finished pass sets the request back to kDrawRest, which the button-down and
 * move handlers wait for. Printing runs OnPreparePrinting, ApplyResolution, OnBeginPrinting,
 * RenderPages and OnEndPrinting in that order.
 */
#include "app/CZelView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/CZelApp.h"
#include "app/printmapping.h"
#include "app/shellhooks.h"
#include "app/viewcreation.h"
#include "common/devicecontext.h"
#include "common/displaystate.h"
#include "common/drawinglayer.h"
#include "common/messages.h"
#include "platform/hooks.h"
#include "platform/ui.h"
#include "review/trendgraph.h"

namespace app {
namespace {

using common::DeviceContext;
using common::Display;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

void SetPalette(int colour, QRgb rgb) {
    platform::CallHook(Hooks().setPaletteColor, colour, rgb);
}

// The viewport of the scaled screen drawings: the remembered frame size less its bars.
QSize ScaledViewport() {
    // A remembered frame of 1024 by 768 gives 1012 by 668. The size of this widget plays no part.
    const common::FrameGeometry& g = common::Geometry();
    return {g.width - 12, g.height - 100};
}

}  // namespace

CZelView::CZelView(QWidget* parent) : QWidget(parent) {
    // paintEvent covers the widget with canvas_, so Qt need not clear the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The graph cursor follows the mouse without a button pressed.
    setMouseTracking(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

CZelView::~CZelView() = default;

// Returns 0, or -1 after a warning when the timer does not start. The logical size is set before
// the timer can ask for a first redraw.
int CZelView::OnCreate() {
    RunViewCreationSteps();
    SetScaleToFitSize(QSize(624, 312));
    timer_.start(1000);
    if (!timer_.isActive()) {
        platform::Ui().ShowMessage("タイマー作成エラー", platform::MsgIcon::Warning);
        return -1;
    }
    return 0;
}

void CZelView::OnDestroy() { timer_.stop(); }

void CZelView::OnTimer() {
    ServeRedrawRequest();
    platform::CallHook(Hooks().servePictureRequest);
}

// eraseRequest is taken only together with a redrawRequest; raised alone, it stays until the next
// redraw. The full draw replaces a cursor or band request that is still waiting.
void CZelView::ServeRedrawRequest() {
    if (!common::TakeRequest(Display().redrawRequest)) return;
    Display().drawRequest.store(common::kDrawFull);
    Invalidate(common::TakeRequest(Display().eraseRequest));
}

void CZelView::SetScaleToFitSize(QSize logical) { logical_ = logical; }

// Marks canvas_ as out of date, which a plain update() does not do. Erase adds up:
// Invalidate(true) followed by Invalidate(false) before the next paint still erases.
void CZelView::Invalidate(bool erase) {
    pending_ = true;
    erase_ = erase_ || erase;
    update();
}

void CZelView::resizeEvent(QResizeEvent*) {
    // The whole view is drawn again at its new size, as after an erase.
    Invalidate(true);
}

// When the window is merely exposed, nothing is pending and the kept image is copied again without
// any drawing.
void CZelView::paintEvent(QPaintEvent*) {
    PaintPending();
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

void CZelView::PaintPending() {
    if (!pending_) return;
    // Cleared before drawing, so that an Invalidate made during OnDraw counts for the next paint
    // instead of being lost.
    pending_ = false;
    const QSize sz = size();
    // An empty view has nothing to draw on. erase_ stays set here, and the resize that gives the
    // view an area calls Invalidate again.
    if (sz.isEmpty()) return;
    if (canvas_.size() != sz) {
        QImage grown(sz, QImage::Format_RGB32);
        grown.fill(kWhite);
        // The old picture is kept at the top left and new area is white, because a pass without
        // erase may draw only part of the view.
        if (!canvas_.isNull()) {
            QPainter copy(&grown);
            copy.drawImage(0, 0, canvas_);
        }
        canvas_ = grown;
    }
    if (erase_) canvas_.fill(kWhite);
    erase_ = false;

    QPainter painter(&canvas_);
    DeviceContext dc;
    dc.painter = &painter;
    dc.surface = &canvas_;
    dc.mapping = PassMapping();
    dc.ApplyMapping();
    OnDraw(dc);
}

// Spreads logical_ over the whole widget with a separate scale for each axis. With 624 by 312
// units in a widget of 1248 by 936, x doubles and y triples, so (122, 13) lands on (244, 39).
common::ViewMapping CZelView::PassMapping() const {
    common::ViewMapping m;
    m.SetMapMode(common::MapMode::Anisotropic);
    m.SetWindowExt(logical_.width(), logical_.height());
    // An extent of 0 would leave the mapping without an inverse, hence at least 1.
    m.SetViewportExt(std::max(width(), 1), std::max(height(), 1));
    return m;
}

namespace {

// The displays where the mouse moves the graph cursor and drags a band. In the others a right
// click looks for a settings dialog instead.
bool CursorAndZoomDisplay(int mode) {
    return mode == common::kModeDailyMeanGraph || mode == common::kModeZoomGraph ||
           mode == common::kModeDayConversionGraph;
}

}  // namespace

// Takes logical coordinates, not widget pixels; the edges belong to the area. The bounds also keep
// the band's corners well within 16 bits.
bool CZelView::InPlotArea(QPoint p) { return p.x() >= 122 && p.x() <= 616 && p.y() >= 13 && p.y() <= 281; }

// Starts the band as a single point, both corners at (x, y), and draws it once by exclusive or.
// DragRubberBand relies on that first box being on the canvas. A point outside the plot area
// changes nothing.
void CZelView::BeginRubberBand(int x, int y) {
    if (!InPlotArea(QPoint(x, y))) return;
    platform::CallHook(Hooks().hideGraphCursor);
    review::TrendGraphState::Band& b = review::Trend().band;
    b.x1 = b.x2 = static_cast<std::int16_t>(x);
    b.y1 = b.y2 = static_cast<std::int16_t>(y);
    common::GfxFillBoxXor(b.x1, b.y1, b.x2, b.y2, 7);
}

// Moves the second corner only. After a start at (200, 50), a drag to (300, 120) first draws the
// box 200,50 to 200,50 again, which removes it, then the box 200,50 to 300,120. Outside the plot
// area the last band stays as it is.
void CZelView::DragRubberBand(int x, int y) {
    if (!InPlotArea(QPoint(x, y))) return;
    review::TrendGraphState::Band& b = review::Trend().band;
    // Drawn again by exclusive or, the old band goes; then the new one.
    common::GfxFillBoxXor(b.x1, b.y1, b.x2, b.y2, 7);
    b.x2 = static_cast<std::int16_t>(x);
    b.y2 = static_cast<std::int16_t>(y);
    common::GfxFillBoxXor(b.x1, b.y1, b.x2, b.y2, 7);
}

void CZelView::OnLButtonDown(QPoint device) {
    common::DisplayState& d = Display();
    // A request not yet served must not be overwritten, and printing goes through the same
    // drawRequest, so the press is dropped in both cases.
    if (d.drawRequest.load() != common::kDrawRest || d.printing.load() == 1) return;
    const QPoint p = ToLogical(device);
    if (!InPlotArea(p) || !CursorAndZoomDisplay(d.displayMode.load())) return;
    d.mousePoint = {p.x(), p.y()};
    // A press while the mouse is already captured continues the band; starting anew would leave
    // the old box on the canvas.
    d.drawRequest.store(capture_ ? common::kDrawDragBand : common::kDrawBeginBand);
    Invalidate(false);
    if (!capture_) {
        capture_ = true;
        grabMouse();
    }
}

void CZelView::OnMouseMove(QPoint device) {
    common::DisplayState& d = Display();
    if (d.drawRequest.load() != common::kDrawRest || d.printing.load() == 1) return;
    const QPoint p = ToLogical(device);
    // Stored before the display is checked, so mousePoint follows the mouse in the other displays
    // too.
    d.mousePoint = {p.x(), p.y()};
    if (!CursorAndZoomDisplay(d.displayMode.load())) return;
    d.drawRequest.store(capture_ ? common::kDrawDragBand : common::kDrawGraphCursor);
    // No erase: the old band goes by being drawn over, which works only while the canvas still
    // holds it.
    Invalidate(false);
}

// Ends the drag. Unlike the press, it does not wait for kDrawRest: a drag step still pending is
// simply replaced by the full draw. No box is drawn here, since the erase removes the band.
void CZelView::OnLButtonUp(QPoint device) {
    common::DisplayState& d = Display();
    if (d.printing.load() == 1) return;
    if (!capture_ || !CursorAndZoomDisplay(d.displayMode.load())) return;
    const QPoint p = ToLogical(device);
    // Released outside the plot area, the band keeps the last corner that lay inside.
    if (InPlotArea(p)) {
        review::Trend().band.x2 = static_cast<std::int16_t>(p.x());
        review::Trend().band.y2 = static_cast<std::int16_t>(p.y());
    }
    capture_ = false;
    releaseMouse();
    d.drawRequest.store(common::kDrawFull);
    Invalidate(true);
}

// Steps the graph cursor in the cursor displays; elsewhere it runs the settings dialog registered
// for the mode, if there is one, and acts on its result: accepted redraws, 3 opens the print
// preview, 1133 copies the Kp graph.
void CZelView::OnRButtonDown(QPoint) {
    common::DisplayState& d = Display();
    if (d.drawRequest.load() != common::kDrawRest || d.printing.load() == 1) return;
    const int mode = d.displayMode.load();
    if (CursorAndZoomDisplay(mode)) {
        if (capture_) return;
        // y 0 asks the graph cursor for one step to the right.
        d.mousePoint = {1, 0};
        d.drawRequest.store(common::kDrawGraphCursor);
        Invalidate(false);
        return;
    }
    const auto& dialogs = Hooks().graphSettingsDialogs;
    auto it = dialogs.find(mode);
    if (it == dialogs.end() || !it->second) return;
    const int result = it->second();
    if (result == platform::kDialogAccepted) {
        Invalidate(true);
    } else if (result == 3) {
        OnFilePrintPreview();
    } else if (result == 1133 && mode == common::kModeKpGraph) {
        CopyViewToClipboard(width(), height());
    }
}

// Copies part of the kept image, in pixels, and returns 1, or 0 when nothing was copied. A view of
// 640 by 480 gives 620 by 450 pixels taken from (5, 2); the size check keeps both results above
// zero.
int CZelView::CopyViewToClipboard(int width, int height) {
    if (width <= 20 || height <= 30 || canvas_.isNull()) return 0;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return 0;
    clipboard->setImage(canvas_.copy(5, 2, width - 20, height - 30));
    return 1;
}

void CZelView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(event->position().toPoint());
    } else if (event->button() == Qt::RightButton) {
        // The base class gets the press first, because OnRButtonDown may hold this call until a
        // modal dialog closes.
        QWidget::mousePressEvent(event);
        OnRButtonDown(event->position().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void CZelView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OnLButtonUp(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void CZelView::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CZelView::OnDraw(DeviceContext& dc) {
    common::DisplayState& d = Display();
    const int mode = d.displayMode.load();
    // The pass that restores the 624 by 312 scale draws nothing: its dc was mapped with the former
    // logical size. drawRequest is left standing. The two graph modes leave the reset pending.
    if (d.scaleResetPending == 1 && mode != common::kModeKpGraph && mode != common::kModeTimeGraph) {
        d.scaleResetPending = 0;
        SetScaleToFitSize(QSize(624, 312));
        return;
    }
    const ShellHooks& h = Hooks();
    // Set before the hooks and drawers run, as calls such as GfxFillBoxXor are given no dc of
    // their own.
    common::SetCurrentDeviceContext(&dc);
    platform::CallHook(h.gfxInit);
    const int request = d.drawRequest.load();
    switch (request) {
        case common::kDrawGraphCursor:
        case common::kDrawBeginBand:
        case common::kDrawDragBand: {
            auto it = h.requestDrawers.find(request);
            if (it != h.requestDrawers.end() && it->second) it->second(dc, d.mousePoint.x, d.mousePoint.y);
            break;
        }
        case common::kDrawNothing: break;
        default:
            SetPalette(7, kWhite);
            // The device decides the pass: the screen may be exposed while a preview is open.
            if (dc.printing)
                PrintPass(dc);
            else
                ScreenPass(dc);
            break;
    }
    platform::CallHook(h.gfxEnd);
    d.drawRequest.store(common::kDrawRest);
    // The dc belongs to the caller and ends with the pass, so the pointer to it must not remain.
    common::SetCurrentDeviceContext(nullptr);
}

// Maps by drawJob, while DrawViewContents picks the drawer by displayMode. For the two graph jobs
// one scale serves both axes: a viewport of 1012 by 668 fits 3500 by 2100 units at about 0.289, so
// they fill roughly 1012 by 607.
void CZelView::ScreenPass(DeviceContext& dc) {
    const int job = Display().drawJob.load();
    if (job == common::kModeTimeGraph || job == common::kModeKpGraph) {
        const QSize vp = ScaledViewport();
        dc.SetMapMode(common::MapMode::Isotropic);
        dc.SetWindowExt(3500, 2100);
        dc.SetViewportExt(vp.width(), vp.height());
    }
    DrawViewContents(dc);
}

// Sets up the paper mapping and colours, then draws by drawJob. The listed jobs use their own
// print drawer and leave the page empty if none is registered; other jobs print what the current
// display shows.
void CZelView::PrintPass(DeviceContext& dc) {
    const ShellHooks& h = Hooks();
    const int dpi = EffectivePrinterDpi(platform::CallHookOr(0, h.printerDpi));
    const int alt = platform::CallHookOr(0, h.printScaleAlt);
    dc.SetMapMode(common::MapMode::Isotropic);
    dc.SetWindowExt(800, 600);
    SetPalette(8, kWhite);
    SetPalette(15, kWhite);
    SetPalette(1, kBlack);
    SetPalette(2, kBlack);
    const int job = Display().drawJob.load();
    const PrintViewport vp = PrintViewportFor(job, dpi, alt);
    dc.SetViewportExt(vp.width, vp.height);
    dc.SetWindowOrg(vp.originX, vp.originY);
    dc.currentPosition = QPoint(0, 0);
    switch (job) {
        case common::kJobDailyReport:
        case common::kJobMonthlyReport:
        case common::kJobAnnualReport:
        case common::kModeDataList:
        case common::kJobSitePrint:
        case common::kModeTimeGraph:
        case common::kModeKpGraph:
        case common::kModeStillPrint: {
            auto it = h.printDrawers.find(job);
            if (it != h.printDrawers.end() && it->second) it->second(dc);
            break;
        }
        default: DrawViewContents(dc); break;
    }
}

void CZelView::DrawViewContents(DeviceContext& dc) {
    common::DisplayState& d = Display();
    int mode = d.displayMode.load();
    // On paper the values-only repaint has no page under it: print the whole monitor page.
    if (dc.printing && mode == common::kModeMonitorValues) mode = common::kModeMonitor;
    switch (mode) {
        case common::kModeMonitor: DrawMonitorScreen(dc); break;
        case common::kModeMonitorValues: {
            UpdateMonitorValues(dc);
            int expected = common::kModeMonitorValues;
            // The values-only repaint is done once, then the mode returns to the monitor. The
            // exchange leaves displayMode alone if it was changed to another display during the
            // drawing.
            d.displayMode.compare_exchange_strong(expected, common::kModeMonitor);
            break;
        }
        default: {
            const ShellHooks& h = Hooks();
            auto it = h.screenDrawers.find(mode);
            if (it != h.screenDrawers.end() && it->second) it->second(dc);
            break;
        }
    }
}

void CZelView::SetMonitorGrid(DeviceContext& dc) {
    const QSize vp = ScaledViewport();
    dc.SetMapMode(common::MapMode::Isotropic);
    // Two pages of 624 by 312 units across and two down.
    dc.SetWindowExt(1248, 624);
    dc.SetViewportExt(vp.width(), vp.height());
}

namespace {
// A negative window origin moves a page right or down: with (-624, -312), the page's own (0, 0)
// falls on (624, 312) of the grid, the corner of the lower right quarter.
const QPoint kGridOrigins[4] = {{0, 0}, {-624, 0}, {0, -312}, {-624, -312}};
}

void CZelView::DrawMonitorScreen(DeviceContext& dc) {
    const ShellHooks& h = Hooks();
    const int page = platform::CallHookOr(0, h.monitorPage);
    // Pages 0 to 3 fill the view alone; any other number draws all four in the grid.
    if (page >= 0 && page <= 3) {
        platform::CallHook(h.drawMonitorPage, page);
        return;
    }
    SetMonitorGrid(dc);
    for (int p = 0; p < 4; ++p) {
        dc.SetWindowOrg(kGridOrigins[p].x(), kGridOrigins[p].y());
        platform::CallHook(h.drawMonitorPage, p);
    }
}

void CZelView::UpdateMonitorValues(DeviceContext& dc) {
    const ShellHooks& h = Hooks();
    // A white pixel at (5, 5) means the page was erased: draw it whole first.
    if (dc.GetPixel(5, 5) == kWhite) DrawMonitorScreen(dc);
    const int page = platform::CallHookOr(0, h.monitorPage);
    if (page >= 0 && page <= 3) {
        platform::CallHook(h.updateMonitorPage, page);
    } else if (page == 4) {
        // Set again in any case, because the pass still has the single-page mapping when the page
        // was not redrawn above.
        SetMonitorGrid(dc);
        for (int p = 0; p < 4; ++p) {
            dc.SetWindowOrg(kGridOrigins[p].x(), kGridOrigins[p].y());
            platform::CallHook(h.updateMonitorPage, p);
        }
    }
}

// False means the user cancelled. The preview asks nothing here, since OnFilePrintPreview has
// already run the printer set-up. A cancelled still print also returns the display to playback and
// requests a new layout.
bool CZelView::OnPreparePrinting(QPrinter& printer, bool preview) {
    if (preview) return true;
    QPrintDialog dialog(&printer, this);
    if (platform::Ui().RunModal(dialog) == QDialog::Accepted) return true;
    Invalidate(true);
    if (Display().drawJob.load() == common::kModeStillPrint) {
        common::SetDisplay(common::kModePlayback);
        common::RaiseRequest(Display().relayoutRequest);
    }
    return false;
}

void CZelView::OnBeginPrinting(QPrinter& printer) {
    // A monitor page is drawn 11 inches wide: it goes across the paper, in the preview too.
    const int mode = Display().displayMode.load();
    if (mode == common::kModeMonitor || mode == common::kModeMonitorValues)
        printer.setPageOrientation(QPageLayout::Landscape);
    // From here to OnEndPrinting the mouse handlers ignore presses and moves in the view.
    Display().printing.store(1);
    lastPage_ = std::max(1, platform::CallHookOr(1, Hooks().pageCount));
    printer.setFromTo(1, lastPage_);
}

void CZelView::OnPrint(QPrinter&, QPainter& painter, int page) {
    // The drawers receive only the dc, so the page number has to be handed over before OnDraw.
    platform::CallHook(Hooks().setCurrentPage, page);
    DeviceContext dc;
    dc.painter = &painter;
    dc.printing = true;
    OnDraw(dc);
}

void CZelView::OnEndPrinting(bool preview) {
    Display().printing.store(0);
    if (!preview) Invalidate(true);
}

// Draws pages 1 to lastPage_, which OnBeginPrinting must have set. Beginning the painter opens the
// first page, so three pages need two newPage calls. A failed newPage still ends the painter.
bool CZelView::RenderPages(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    bool ok = true;
    for (int page = 1; page <= lastPage_ && ok; ++page) {
        if (page > 1 && !printer.newPage()) {
            ok = false;
            break;
        }
        // The mapping of the previous page must not carry over into this one.
        painter.resetTransform();
        OnPrint(printer, painter, page);
    }
    if (!painter.end()) ok = false;
    const QPrinter::PrinterState state = printer.printerState();
    return ok && state != QPrinter::Error && state != QPrinter::Aborted;
}

namespace {
// Uses the same dpi calculation as PrintPass, so that its viewport matches the printer's pixels.
// Qt needs the resolution set before a painter begins on the printer.
void ApplyResolution(QPrinter& printer) {
    printer.setResolution(EffectivePrinterDpi(platform::CallHookOr(0, Hooks().printerDpi)));
}
}  // namespace

// Returns 0 when printed, -1 when cancelled or failed; only a failure shows a message.
// OnEndPrinting runs in both outcomes of RenderPages, or the view would go on ignoring the mouse.
int CZelView::DoPrint() {
    QPrinter& printer = ApplicationPrinter();
    if (!OnPreparePrinting(printer, false)) return -1;
    ApplyResolution(printer);
    OnBeginPrinting(printer);
    const bool printed = RenderPages(printer);
    OnEndPrinting(false);
    if (!printed) {
        const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        common::err_disp("印刷できませんでした。\r\n" + where.toStdString());
        return -1;
    }
    return 0;
}

void CZelView::OnFilePrintPreview() {
    const ShellHooks& h = Hooks();
    // For the data list, a nonzero result from its print set-up stops the preview before the
    // printer dialog opens.
    if (Display().displayMode.load() == common::kModeDataList && platform::CallHookOr(0, h.setupDataListPrint) != 0)
        return;
    CZelApp* app = CZelApp::Instance();
    if (!app) return;
    app->OnFilePrintSetup();
    if (app->printSetupResult != 1) return;
    DoPrintPreview();
}

int CZelView::DoPrintPreview() {
    QPrinter& printer = ApplicationPrinter();
    if (!OnPreparePrinting(printer, true)) return -1;
    ApplyResolution(printer);
    OnBeginPrinting(printer);
    QPrintPreviewDialog dialog(&printer, window());
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    // Qt emits this again whenever the preview needs new pages, for example after a change of
    // orientation, so RenderPages must be able to run repeatedly between begin and end.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { RenderPages(*p); });
    platform::Ui().RunModal(dialog);
    OnEndPrinting(true);
    return 0;
}

}  // namespace app
