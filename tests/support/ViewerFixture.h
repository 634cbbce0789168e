#pragma once
#include "TApplication.h"
#include "TForm.h"
#include "TStringGrid.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPoint>

#include <functional>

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
        : createForm_([&form]() -> Viewer {
            Application->CreateForm(form);
            return {form, form ? form->StringGrid1 : nullptr};
        })
        , deleteForm_([&form] {
            delete form;
            form = nullptr;
        })
    {}

    TForm* Form() const;
    TStringGrid* Grid() const;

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

    std::function<Viewer()> createForm_;
    std::function<void()> deleteForm_;
    Viewer viewer_{};
};
