// Writes the seed corpora of the harnesses from the tests' fixture generators:
// voxira_fuzz_seeds DIR fills DIR/image_reader, DIR/voxel_matrix_loader, DIR/shape_file and
// DIR/stack_reader (the example stack, read from EXAMPLES when it is given).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/VertexIterator.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"
#include "tests/core/imaging/TiffTestSupport.h"
#include "tests/core/imaging/VoxelTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace voxira;

// Fills the image reader's corpus with TIFF files in several layouts written by libtiff, one
// hand-built TIFF and a short IMG file.
void imageSeeds(const fs::path& dir)
{
    using namespace voxira::test;
    struct Seed {
        const char* name;
        TiffLayout layout;
    };
    std::vector<Seed> seeds;
    const auto add = [&](const char* name, TiffLayout s) {
        // Separate planes store each sample's plane in full, so rgb-planes, with 3 samples, needs
        // three planes of data.
        const std::size_t planes = s.planar == PLANARCONFIG_SEPARATE ? s.samples : 1;
        // Fills exactly the bytes the layout needs, so each image is complete.
        s.data = pattern(s.rowBytes() * s.height * planes);
        seeds.push_back({name, s});
    };
    // An empty initializer keeps every default of TiffLayout.
    add("grey8", {});
    add("grey16", {.bits = 16});
    add("grey16-big-endian", {.bits = 16, .mode = "wb"});
    add("rgb", {.samples = 3, .photometric = PHOTOMETRIC_RGB});
    add("rgb-planes",
        {.samples = 3, .photometric = PHOTOMETRIC_RGB, .planar = PLANARCONFIG_SEPARATE});
    add("rgba", {.samples = 4, .photometric = PHOTOMETRIC_RGB, .extraAlpha = true});
    // A single strip holds all 5 rows of this 9 x 5 image.
    add("lzw", {.width = 9, .height = 5, .compression = COMPRESSION_LZW, .rowsPerStrip = 5});
    add("deflate", {.samples = 3,
                    .photometric = PHOTOMETRIC_RGB,
                    .compression = COMPRESSION_ADOBE_DEFLATE,
                    .rowsPerStrip = 2});
    add("packbits", {.compression = COMPRESSION_PACKBITS});
    add("resolution", {.xResolution = 72.0f, .yResolution = 36.0f});
    // Built field by field, since its colormap is filled in a loop.
    TiffLayout palette;
    palette.photometric = PHOTOMETRIC_PALETTE;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            palette.colormap.push_back(static_cast<uint16_t>((i * (c + 1) * 97) & 0xFFFF));
    add("palette", palette);
    // A layout that libtiff refuses is reported and skipped, and the remaining seeds are still
    // written.
    for (const Seed& s : seeds)
        if (!writeTiffFile((dir / (std::string(s.name) + ".tif")).string(), s.layout))
            std::fprintf(stderr, "seeds: libtiff refused %s\n", s.name);

    // crafted.tif is assembled by craftTiff rather than by libtiff.
    writeBytes((dir / "crafted.tif").string(),
               craftTiff(stripEntries(4, 3, 1, 8, PHOTOMETRIC_MINISBLACK, 12), pattern(12)));
    // An IMG header with the first pixels; the whole 512 x 512 body would make every
    // input as long.
    std::vector<uint8_t> img = {'0', '0', '0', '0', 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> pixels = pattern(64);
    // The IMG seed is the marker, eight zero bytes and 64 pattern bytes: 76 bytes in all.
    img.insert(img.end(), pixels.begin(), pixels.end());
    writeBytes((dir / "short.img").string(), img);
}

// Writes two seeds for one voxel type: a saved matrix, and a headerless copy whose name ends in
// -older.
template <class T> void voxelSeed(const fs::path& dir, const char* name)
{
    using namespace voxira::voxeltest;
    std::string base = name;
    // Each space in the stringized type name becomes a hyphen, so file names contain no spaces.
    for (char& c : base)
        if (c == ' ') c = '-';
    VoxelMatrix<T> v = positionVolume<T>(2, 3, 2);
    v.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2.0f));
    v.save((dir / (base + ".vm")).string(), true);
    // The stream is closed when older goes out of scope at the end of the function.
    std::ofstream older(dir / (base + "-older.vm"), std::ios::binary);
    v.writeHeaderless(older);
}

void voxelSeeds(const fs::path& dir)
{
// #T turns each type into the name used for its files.
#define VOXIRA_VOXEL_SEED(T) voxelSeed<T>(dir, #T);
    VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_VOXEL_SEED)
#undef VOXIRA_VOXEL_SEED
    VoxelMatrix<float>().save((dir / "empty.vm").string(), true);
}

// Gives every coordinate a distinct small value and writes the shape.
template <class T> void shapeSeed(voxira::Shape<T>& shape, const fs::path& file)
{
    // k counts across all vertices, so the coordinates cycle through 1 to 6 and then 0: the
    // seventh coordinate is 0.
    int k = 0;
    for (VertexIterator<T> v(shape); *v; v++)
        for (int i = 0; i < (*v)->getSize(); ++i)
            (**v)[i] = static_cast<T>(++k % 7);
    // Written through a text stream, unlike the binary voxel files.
    std::ofstream out(file);
    shape.write(out);
}

void shapeSeeds(const fs::path& dir)
{
    // Where a shape has both forms, a closed and an open one are written; the open ones pass true
    // last.
    Curve<double> closed(2, 4, 0, 0, false), open(3, 3, 0, 0, true);
    shapeSeed(closed, dir / "curve.cv");
    shapeSeed(open, dir / "open-curve.cv");
    CurveStack<double> curves(2, 3, 4, 0, 0, false);
    shapeSeed(curves, dir / "curve-stack.cs");
    QuadMesh<double> mesh(3, 3, 4, 0, 0, false), openMesh(3, 2, 3, 0, 0, true);
    shapeSeed(mesh, dir / "quad-mesh.qm");
    shapeSeed(openMesh, dir / "open-quad-mesh.qm");
    // bare has no coordinates per vertex, as its file name says.
    Vertices<double> list(3, 4, 0, 0), bare(0, 2, 0, 0);
    shapeSeed(list, dir / "vertices.vx");
    shapeSeed(bare, dir / "vertices-without-coordinates.vx");
    VertexStack<double> stack(2, 3, 2, 0, 0);
    shapeSeed(stack, dir / "vertex-stack.vs");
    TriMesh<double> tetrahedron(3, 4, 0, 0);
    // Four triangles over four vertices close a tetrahedron, with each vertex in three of the
    // faces.
    tetrahedron.addTriangle(0, 1, 2);
    tetrahedron.addTriangle(0, 3, 1);
    tetrahedron.addTriangle(1, 3, 2);
    tetrahedron.addTriangle(2, 3, 0);
    shapeSeed(tetrahedron, dir / "tri-mesh.tm");
}

// Without EXAMPLES the stack reader's directory is made but left empty.
void stackSeeds(const fs::path& dir, const char* examples)
{
    if (examples) fs::copy_file(fs::path(examples) / "cell.sdf", dir / "cell.sdf");
}

} // namespace

int main(int argc, char** argv)
{
    // One or two arguments are accepted; exit code 2 marks wrong usage.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DIR [EXAMPLES]\n", argv[0]);
        return 2;
    }
    try {
        const fs::path root = argv[1];
        // Every corpus directory is made before any seeds are written.
        fs::create_directories(root / "image_reader");
        fs::create_directories(root / "voxel_matrix_loader");
        fs::create_directories(root / "shape_file");
        fs::create_directories(root / "stack_reader");
        imageSeeds(root / "image_reader");
        voxelSeeds(root / "voxel_matrix_loader");
        shapeSeeds(root / "shape_file");
        stackSeeds(root / "stack_reader", argc == 3 ? argv[2] : nullptr);
    } catch (const voxira::Exception& e) {
        // A Voxira error prints where it arose and what it was, then exits with 1.
        std::fprintf(stderr, "seeds: %s: %s\n", e.getWhere().c_str(), e.getWhat().c_str());
        return 1;
    }
    return 0;
}
