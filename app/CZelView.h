#pragma once
// The one view: its creation loads the settings and the current month's data, its one-second
// timer turns redraw requests into paints, and its draw routine dispatches everything the
// system draws, on the screen (into a persistent canvas that paintEvent only copies) and on the
// printer (print and print preview).

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>

class QPrinter;

#include "common/devicecontext.h"

namespace app {

class CZelView : public QWidget {
    Q_OBJECT
public:
    explicit CZelView(QWidget* parent = nullptr);
    ~CZelView() override;

    // The loading sequence; -1 refuses the view.
    int OnCreate();
    void OnDestroy();
    void OnTimer();
    void ServeRedrawRequest();

    // Asks for a paint of the whole view; erase clears the canvas first.
    void Invalidate(bool erase);
    bool paintPending() const { return pending_; }
    // Runs a pending paint into the canvas now (what the next expose would do).
    void PaintPending();

    void OnDraw(common::DeviceContext& dc);
    void DrawViewContents(common::DeviceContext& dc);
    void DrawMonitorScreen(common::DeviceContext& dc);
    void UpdateMonitorValues(common::DeviceContext& dc);

    // Scale-to-fit logical size (624 x 312, or 4896 x 2440 for the time and KP graphs).
    void SetScaleToFitSize(QSize logical);
    QSize logicalSize() const { return logical_; }
    const QImage& canvas() const { return canvas_; }
    QTimer& timer() { return timer_; }

    // Print with the print dialog / print preview of the current drawJob on the application's
    // printer. Both return 0 when the pages were rendered, -1 when cancelled or refused; a print
    // that the printer did not take (it could not begin, or failed on the way) is shown through
    // err_disp and gives -1.
    int DoPrint();
    int DoPrintPreview();
    // The print-preview command: the printer set-up first, the preview only after its OK.
    void OnFilePrintPreview();
    // The print dialog; false when cancelled.
    bool OnPreparePrinting(QPrinter& printer, bool preview);
    void OnBeginPrinting(QPrinter& printer);
    void OnPrint(QPrinter& printer, QPainter& painter, int page);
    void OnEndPrinting(bool preview);
    // Renders every page of the current drawJob onto printer (print and each preview render);
    // false when the printer could not begin, take a page or finish.
    bool RenderPages(QPrinter& printer);
    int lastPage() const { return lastPage_; }

    // The mapping every pass of the view starts from (the scale-to-fit logical size on the
    // view's pixels); the mouse positions are taken through it.
    common::ViewMapping PassMapping() const;
    QPoint ToLogical(QPoint device) const { return PassMapping().DeviceToLogical(device); }
    // The plot of the graphs with cursor and zoom, in logical units, ends included.
    static bool InPlotArea(QPoint logical);
    // The zoom band, drawn by exclusive or (drawRequest 3 and 4).
    static void BeginRubberBand(int x, int y);
    static void DragRubberBand(int x, int y);

    // The mouse, at device positions in the view.
    void OnLButtonDown(QPoint device);
    void OnLButtonUp(QPoint device);
    void OnMouseMove(QPoint device);
    void OnRButtonDown(QPoint device);
    bool hasCapture() const { return capture_; }
    // The view's picture less a margin (from (5, 2), width - 20 by height - 30) to the
    // clipboard; 1 when copied, else 0.
    int CopyViewToClipboard(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ScreenPass(common::DeviceContext& dc);
    void PrintPass(common::DeviceContext& dc);
    void SetMonitorGrid(common::DeviceContext& dc);

    QImage canvas_;
    QSize logical_{624, 312};
    QTimer timer_;
    bool pending_ = false;
    bool erase_ = false;
    int lastPage_ = 1;
    bool capture_ = false;
};

}  // namespace app
