// One part of the test scene: draws its part, counts its draws in the report, and for the
// tracker follows a press until the button is released.
#pragma once

#include "tests/editortest/EditorTestReport.h"
#include "widgets/Widget.h"

namespace quorvel {

class Picture;

namespace editortest {

class ScenePart : public Widget {
public:
    // Picture parts retain picture; the report must outlive the part.
    ScenePart(Part part, EditorTestReport& report, Picture* picture = nullptr);
    ~ScenePart() override;

    void draw(PaintContext* context) override;
    // The tracker polls the buttons and the cursor, idling, until the left button is up.
    void mouseDown(PaintContext* context, Point point) override;
    // The tracker counts what is offered and takes nothing.
    bool acceptDrop(const char* const* names, std::int32_t count, std::int32_t kind,
                    Point point) override;

    // User-interface thread: the level bar's value and shade; marks it dirty.
    void setLevel(float value, float shade);

private:
    void paint(PaintContext& context);
    void paintShapes(PaintContext& context);
    void paintLevel(PaintContext& context);
    void paintTracker(PaintContext& context);

    Part part;
    EditorTestReport& report;
    Picture* picture;
    float level = 0.0f;
    float shade = 0.0f;
    Point marker{};
};

} // namespace editortest
} // namespace quorvel
