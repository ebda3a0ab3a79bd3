#include "core/stack/StackExporter.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
#include "core/foundation/ReplacementWrite.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/stack/Model.h"
#include "core/stack/Stack.h"
#include "core/stack/StackReconstruction.h"

namespace voxira {

namespace {

const char* const exportWhere = "void StackExporter::export2AsciiSTL(...)";

} // namespace

int StackExporter::export2AsciiSTL(const Stack& stack, const std::string& directory, bool overwrite)
{
    const StackReconstruction<float> reconstruction(stack);
    int written = 0;
    for (int i = 0; i < stack.getNumModels(); ++i)
        if (export2AsciiSTL(*stack.getModel(i), reconstruction, directory, stack.getName(),
                            overwrite))
            ++written;
    return written;
}

bool StackExporter::export2AsciiSTL(const Model& model,
                                    const StackReconstruction<float>& reconstruction,
                                    const std::string& directory, const std::string& prefix,
                                    bool overwrite)
{
    const ModelProperties& properties = model.getProperties();
    const int primitive = properties.getPrimitive();
    if (primitive != Primitive::Polygon && primitive != Primitive::Polyline) return false;
    const int items = model.getNumItems();
    const int curveSize = properties.getQuadMeshWidth();
    const int height = items < 2 ? 1 : properties.getQuadMeshHeight();
    if (items == 0 || curveSize < 1 || height < 1) return false;

    const std::string base =
        (directory.empty() ? std::string() : directory + "/") +
        safeFileComponent(prefix.empty() ? model.getName() : prefix + "-" + model.getName());
    const std::string surfaceFile = base + ".stl";
    std::error_code ec;
    if (!overwrite && std::filesystem::exists(surfaceFile, ec))
        throwFileError<FileWriteError>(exportWhere, surfaceFile, surfaceFile + " : file exists");

    const std::unique_ptr<VertexStack<float>> shape(reconstruction.getShape(model));
    const auto* contours = dynamic_cast<const CurveStack<float>*>(shape.get());
    // Two contours at one depth (two items on one slice, or two slices at one depth) give
    // no surface.
    if (!contours || contours->hasEqualLevels()) return false;

    QuadMesh<float> mesh(3, height, curveSize, 0, 0, false);
    contours->resampleToQuadMesh(mesh);
    mesh.save(base + ".qm", overwrite);

    TriMesh<float> surface = mesh.toTriMesh(false);
    surface.setName(model.getName());
    writeReplacing(surfaceFile, exportWhere,
                   [&surface](std::ostream& os) { surface.writeAsciiSTL(os); });
    return true;
}

} // namespace voxira
