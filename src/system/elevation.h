#pragma once

#include <QString>
#include <QStringList>

namespace brenvik {

// Whether the program runs with administrator rights; false on any failure.
bool isProcessElevated();

// Starts this program again as administrator ("runas": Windows asks the user
// for consent), with the arguments quoted for the Windows command line. True
// when the elevated copy was started; then, with closeAfter, this copy closes
// its window and ends. False when the user declined or the start failed: the
// program stays open as it was.
bool relaunchElevated(bool closeAfter = true, const QStringList& arguments = {});

// relaunchElevated for another program than the running one.
bool relaunchElevatedAs(const QString& executable, bool closeAfter, const QStringList& arguments);

// Closes the main window as if the user had closed it, so the program ends the
// usual way. The main window is every shown top-level window that is a plain
// window (not a dialog, tool window or pop-up) and belongs to no other window.
void closeAppWindow();

} // namespace brenvik
