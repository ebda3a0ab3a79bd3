#pragma once

#include <string>

namespace voxira {

class Model;
class Stack;
template <class T> class StackReconstruction;

// Writes the surfaces reconstructed from a stack's models as ASCII STL files, one per model,
// each with the quadrangular mesh it was triangulated from as a shape file beside it.
class StackExporter {
public:
    StackExporter() = default;

    // Every model of the stack in order, each file named after the stack and the model; the
    // number of models written. An error of one model ends the export; what earlier models
    // wrote stays.
    int export2AsciiSTL(const Stack& stack, const std::string& directory, bool overwrite);
    // One model, into "prefix-model.stl" and "prefix-model.qm" ("model.stl" without prefix)
    // in the directory (the current one when empty). The name is made one path component.
    // Models that give no surface are skipped: point sets, models without items or of an
    // unknown primitive, meshes below one vertex per contour (or one contour for two items
    // or more), and items of one model at one depth; false for them. FileWriteError when a
    // file exists and overwrite is false, or when the surface file cannot be written.
    bool export2AsciiSTL(const Model& model, const StackReconstruction<float>& reconstruction,
                         const std::string& directory, const std::string& prefix, bool overwrite);
};

} // namespace voxira
