#ifndef VELKO_GUI_GUISHEET_H
#define VELKO_GUI_GUISHEET_H

#include <string>

#include "velko/gui/guicontainer.h"
#include "velkp/maths/vector2.h"

namespace velko {

// The container at the root of a GUI tree: its size is its resolution
// scaled by the window's letterbox and its position the letterbox offset,
// so every element below it measures in window pixels. Visible and active
// without a parent.
class GUISheet : public GUIContainer {
public:
    GUISheet(const std::string& _name, int _id, const velkp::Vector2<int>& _resolution,
             const Vector& _relativePosition);
    ~GUISheet() override;

    Vector getAbsoluteSize() const override;
    Vector getAbsolutePosition() const override;
    Vector getPixelOffset() const override;
    // The resolution over the window view's size; (1, 1) without a window.
    Vector getScaledSize() const override;
    std::string getTypeName() const override { return "Sheet"; }

    // Stores the size truncated toward zero, then updates the tree.
    void setResolution(float _width, float _height);
    velkp::Vector2<int> getResolution() const { return m_resolution; }

private:
    velkp::Vector2<int> m_resolution;
};

} // namespace velko

#endif
