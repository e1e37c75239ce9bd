#pragma once

// The sequence canvas on screen: the 2000 x 2000 picture drawn by the
// studio's drawing routines at the zoom scale (and the screen's pixel ratio,
// so lines and text stay sharp), with the marks of a run on top: the
// highlighted object, the blink of the object where the run ended and the
// no-connection marker. Mouse positions are turned into picture coordinates
// for the editor.

#include <QWidget>
#include <functional>

#include "studio/canvas/sequence_drawing.h"

namespace mirabo::studio {

class CanvasView : public QWidget {
    Q_OBJECT
public:
    // objects: the list to draw, asked at every paint (the document's, or a
    // running sequence's).
    CanvasView(std::function<ObjectList&()> objects, QWidget* parent);

    void setDrawOptions(const DrawOptions& options);

    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    // The scale at which the drawn objects fill the given size.
    void zoomToFit(QSize available);

    // Marks of a run; -1 clears.
    void setHighlight(int position);
    void setBlink(int position, bool white);
    void setNoConnection(int position);
    void clearRunMarks();
    // Drawn over the sequence and the run's marks: the editor's gesture.
    void setOverlay(std::function<void(CanvasOps&)> overlay) { overlay_ = std::move(overlay); }
    // Mouse input is ignored while a run is active.
    void setRunActive(bool active) { runActive_ = active; }

    // A picture position on the widget and back.
    QPoint toModel(QPoint widgetPoint) const;
    QPoint toWidget(QPoint modelPoint) const;

signals:
    void pressed(QPoint model, Qt::MouseButton button);
    void moved(QPoint model);
    void released(QPoint model);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawRunMarks(CanvasOps& ops, ObjectList& objects) const;

    std::function<ObjectList&()> objects_;
    std::function<void(CanvasOps&)> overlay_;
    DrawOptions options_;
    double zoom_ = 1.0;
    int highlight_ = -1;
    int blink_ = -1;
    bool blinkWhite_ = false;
    int noConnection_ = -1;
    bool runActive_ = false;
};

}  // namespace mirabo::studio
