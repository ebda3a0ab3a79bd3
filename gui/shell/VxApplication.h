#pragma once

#include <QApplication>

namespace voxira {

// The application object: every event handler runs under a last safety net that reports an
// escaping exception in a box and lets the application run on.
class VxApplication : public QApplication {
    Q_OBJECT

public:
    VxApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace voxira
