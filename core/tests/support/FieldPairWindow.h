#pragma once
// A window holding a field under test and a plain field after it, for tests of what
// entering and leaving the field does (focus moves between the two).

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

template <class Field>
class FieldPairWindow {
public:
    FieldPairWindow()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(next);
    }

    // Shows the window and makes it active; false when it did not become active.
    bool ShowActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    Field* field = new Field(&window);
    QLineEdit* next = new QLineEdit(&window);
};
