/*
 * Gives each callback an empty body, so a derived monitor overrides only the notifications it
 * needs and ignores the rest.
 */
#include "core/foundation/ProgressMonitor.h"

namespace voxira {

ProgressMonitor::~ProgressMonitor() = default;

void ProgressMonitor::subjectStarted(const std::string&) {}
void ProgressMonitor::subjectFinished(const std::string&) {}
void ProgressMonitor::subjectCanceled(const std::string&) {}
void ProgressMonitor::subjectProgressed(const std::string&) {}
void ProgressMonitor::subjectProgressed(unsigned int, unsigned int) {}

} // namespace voxira
