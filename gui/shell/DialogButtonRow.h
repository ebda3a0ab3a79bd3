#pragma once

class QDialog;
class QGridLayout;

namespace voxira {

// The row "Cancel", "OK" of the shell's small dialogs, each button centred in its cell:
// Cancel rejects the dialog, OK (the default button) accepts it.
QGridLayout* makeDialogButtonRow(QDialog* dialog);

} // namespace voxira
