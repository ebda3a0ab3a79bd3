#include "core/stack/StackExporter.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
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

namespace {

// A model's surface as the export writes it, made before the files are written.
struct ExportedSurface {
    bool made = false; // false: the model gives no surface (or failed)
    std::unique_ptr<QuadMesh<float>> mesh;
    std::unique_ptr<TriMesh<float>> surface;
    std::exception_ptr error;
};

// Whether the model can give a surface, before its contours are looked at.
bool isExportable(const Model& model)
{
    const ModelProperties& properties = model.getProperties();
    const int primitive = properties.getPrimitive();
    if (primitive != Primitive::Polygon && primitive != Primitive::Polyline) return false;
    const int items = model.getNumItems();
    const int height = items < 2 ? 1 : properties.getQuadMeshHeight();
    return items > 0 && properties.getQuadMeshWidth() >= 1 && height >= 1;
}

// The quad mesh and the surface of an exportable model; made stays false for contours that
// give none.
ExportedSurface makeSurface(const Model& model, const StackReconstruction<float>& reconstruction)
{
    ExportedSurface result;
    const ModelProperties& properties = model.getProperties();
    const int curveSize = properties.getQuadMeshWidth();
    const int height = model.getNumItems() < 2 ? 1 : properties.getQuadMeshHeight();
    const std::unique_ptr<VertexStack<float>> shape(reconstruction.getShape(model));
    const auto* contours = dynamic_cast<const CurveStack<float>*>(shape.get());
    // Two contours at one depth (two items on one slice, or two slices at one depth) give
    // no surface.
    if (!contours || contours->hasEqualLevels()) return result;

    result.mesh = std::make_unique<QuadMesh<float>>(3, height, curveSize, 0, 0, false);
    contours->resampleToQuadMesh(*result.mesh);
    result.surface = std::make_unique<TriMesh<float>>(result.mesh->toTriMesh(false));
    result.surface->setName(model.getName());
    result.made = true;
    return result;
}

std::string exportBase(const Model& model, const std::string& directory, const std::string& prefix)
{
    return (directory.empty() ? std::string() : directory + "/") +
           safeFileComponent(prefix.empty() ? model.getName() : prefix + "-" + model.getName());
}

void refuseExisting(const std::string& surfaceFile, bool overwrite)
{
    std::error_code ec;
    if (!overwrite && std::filesystem::exists(surfaceFile, ec))
        throwFileError<FileWriteError>(exportWhere, surfaceFile, surfaceFile + " : file exists");
}

void writeSurface(const ExportedSurface& made, const std::string& base, bool overwrite)
{
    made.mesh->save(base + ".qm", overwrite);
    const TriMesh<float>& surface = *made.surface;
    writeReplacing(base + ".stl", exportWhere,
                   [&surface](std::ostream& os) { surface.writeAsciiSTL(os); });
}

// Models whose surfaces are held at once: bounds the memory of an export of many models.
constexpr int modelsPerBatch = 16;

} // namespace

int StackExporter::export2AsciiSTL(const Stack& stack, const std::string& directory, bool overwrite)
{
    const StackReconstruction<float> reconstruction(stack);
    const int models = stack.getNumModels();
    // Surfaces are made several at once, then written in model order; a failure of the
    // making reaches the caller when its model's turn comes, as if made in turn.
    const bool together = reconstruction.coversAllSlices();
    int written = 0;
    for (int first = 0; first < models; first += modelsPerBatch) {
        const int count = std::min(modelsPerBatch, models - first);
        std::vector<ExportedSurface> surfaces(static_cast<std::size_t>(count));
        const auto make = [&](std::size_t k) {
            const Model& model = *stack.getModel(first + static_cast<int>(k));
            if (!isExportable(model)) return;
            try {
                surfaces[k] = makeSurface(model, reconstruction);
            } catch (...) {
                surfaces[k].error = std::current_exception();
            }
        };
        if (together)
            Parallel::forEach(surfaces.size(), make);
        else
            for (std::size_t k = 0; k < surfaces.size(); ++k)
                make(k);
        for (int k = 0; k < count; ++k) {
            const Model& model = *stack.getModel(first + k);
            if (!isExportable(model)) continue;
            const std::string base = exportBase(model, directory, stack.getName());
            refuseExisting(base + ".stl", overwrite);
            ExportedSurface& made = surfaces[static_cast<std::size_t>(k)];
            if (made.error) std::rethrow_exception(made.error);
            if (!made.made) continue;
            writeSurface(made, base, overwrite);
            made = ExportedSurface();
            ++written;
        }
    }
    return written;
}

bool StackExporter::export2AsciiSTL(const Model& model,
                                    const StackReconstruction<float>& reconstruction,
                                    const std::string& directory, const std::string& prefix,
                                    bool overwrite)
{
    if (!isExportable(model)) return false;
    const std::string base = exportBase(model, directory, prefix);
    refuseExisting(base + ".stl", overwrite);
    const ExportedSurface made = makeSurface(model, reconstruction);
    if (!made.made) return false;
    writeSurface(made, base, overwrite);
    return true;
}

} // namespace voxira
