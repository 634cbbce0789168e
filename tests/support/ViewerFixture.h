#pragma once
#include "DesignLoader.h"
#include "TApplication.h"
#include "TForm.h"
#include "TStringGrid.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPoint>

#include <functional>
#include <optional>

// What the tests of the two code viewers share: every test gets a fresh window, built by the
// application object from the viewer's own design, and linesAndBackgrounds checks the pixels of
// the grid's view that the viewer's test names.
class ViewerFixture : public QObject {
    Q_OBJECT

public:
    // A pixel of the grid's view, in viewport coordinates, and its colour: a fixed one, or the
    // grid's palette colour of a role.
    struct Pixel {
        Pixel(const char* name, QPoint place, QColor colour);
        Pixel(const char* name, QPoint place, QPalette::ColorRole role);

        const char* name;
        QPoint place;
        QColor colour;
        QPalette::ColorRole role = QPalette::NoRole;
    };

protected:
    // form is the viewer's form variable (Form1), which CreateForm fills in and cleanup empties.
    template <class Form>
    explicit ViewerFixture(Form*& form)
        : createForm_([&form](std::optional<double> logicalDpi) -> Viewer {
            if (logicalDpi) {
                form = new Form();
                form->ApplyDesign(DesignLoader::Read(kDesignResource), *logicalDpi);
                form->RunCreationHandler();
            } else {
                Application->CreateForm(form);
            }
            return {form, form ? form->StringGrid1 : nullptr};
        })
        , deleteForm_([&form] {
            delete form;
            form = nullptr;
        })
    {}

    TForm* Form() const;
    TStringGrid* Grid() const;
    // Replaces the test's window with one built as it comes out on a screen of logicalDpi.
    void RecreateAt(double logicalDpi);

    // The pixels that linesAndBackgrounds checks, one row each.
    virtual QList<Pixel> LineAndBackgroundPixels() const = 0;

private slots:
    void init();
    void cleanup();
    void linesAndBackgrounds_data();
    void linesAndBackgrounds();

private:
    struct Viewer {
        TForm* form;
        TStringGrid* grid;
    };

    // Where both viewers keep their design, as CreateForm finds it from the class name TForm1.
    static constexpr const char* kDesignResource = ":/TFORM1";

    // At the screen's resolution, as the application creates it, unless a resolution is given.
    std::function<Viewer(std::optional<double> logicalDpi)> createForm_;
    std::function<void()> deleteForm_;
    Viewer viewer_{};
};
