#pragma once

#include "core/fusion/MarchingCubes.h"
#include "core/fusion/MarchingCubesTables.h"

namespace voxira::mc33 {

// Per edge code: the axis of its index array and the offset of its start node from corner 0.
struct EdgeCode {
    int axis, di, dj, dk;
};
inline constexpr EdgeCode edgeCodes[12] = {
    {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 0, 1},
    {0, 0, 1, 1}, {1, 0, 0, 1}, {2, 0, 0, 0}, {2, 1, 0, 0}, {2, 1, 1, 0}, {2, 0, 1, 0},
};

// The order in which the centre vertex sums the edges: x-edges, y-edges, z-edges.
inline constexpr int centreOrder[12] = {0, 2, 4, 6, 1, 3, 5, 7, 8, 9, 10, 11};

// The triangles of one cube from the case tables, after the face and interior tests of mc:
// sink.emit(row, count) takes count triangles of a tiling row (three edge codes each, code 12
// the centre), sink.addCentre() is called before a row that uses the centre, and
// sink.report(line) takes a line for the standard output.
template <class T, class Sink>
void tileCube(const MarchingCubes<T>& mc, unsigned char caseIndex, const T (&samples)[8],
              Sink& sink)
{
    const int caseNumber = cases[caseIndex][0];
    const int c = cases[caseIndex][1];
    auto emit = [&](const signed char* tilingRow, int count) { sink.emit(tilingRow, count); };
    auto addCentre = [&] { sink.addCentre(); };
    auto face = [&](signed char code) { return mc.faceTest(code, samples); };
    auto interior = [&](signed char code, int subconfiguration) {
        return mc.interiorTest(code, samples, static_cast<unsigned char>(caseNumber),
                               static_cast<unsigned char>(c),
                               static_cast<unsigned char>(subconfiguration));
    };

    switch (caseNumber) {
    case 1:
        emit(tiling1[c], 1);
        break;
    case 2:
        emit(tiling2[c], 2);
        break;
    case 3:
        if (face(test3[c]))
            emit(tiling3_2[c], 4);
        else
            emit(tiling3_1[c], 2);
        break;
    case 4:
        if (interior(test4[c], 0))
            emit(tiling4_1[c], 2);
        else
            emit(tiling4_2[c], 6);
        break;
    case 5:
        emit(tiling5[c], 3);
        break;
    case 6:
        if (face(test6[c][0]))
            emit(tiling6_2[c], 5);
        else if (interior(test6[c][1], 0))
            emit(tiling6_1_1[c], 3);
        else
            emit(tiling6_1_2[c], 7);
        break;
    case 7: {
        const bool f1 = face(test7[c][0]);
        const bool f2 = face(test7[c][1]);
        const bool f3 = face(test7[c][2]);
        switch (f1 + 2 * f2 + 4 * f3) {
        case 0:
            emit(tiling7_1[c], 3);
            break;
        case 1:
            emit(tiling7_2[c][0], 5);
            break;
        case 2:
            emit(tiling7_2[c][1], 5);
            break;
        case 4:
            emit(tiling7_2[c][2], 5);
            break;
        case 3:
            addCentre();
            emit(tiling7_3[c][0], 9);
            break;
        case 5:
            addCentre();
            emit(tiling7_3[c][1], 9);
            break;
        case 6:
            addCentre();
            emit(tiling7_3[c][2], 9);
            break;
        default: // 7
            if (interior(test7[c][3], 7))
                emit(tiling7_4_2[c], 9);
            else
                emit(tiling7_4_1[c], 5);
        }
        break;
    }
    case 8:
        emit(tiling8[c], 2);
        break;
    case 9:
        emit(tiling9[c], 4);
        break;
    case 10:
    case 12: {
        // Cases 10 and 12 differ only in their tables.
        const bool ten = caseNumber == 10;
        const bool p = face(ten ? test10[c][0] : test12[c][0]);
        const bool q = face(ten ? test10[c][1] : test12[c][1]);
        if (p && q) {
            emit(ten ? tiling10_1_1_[c] : tiling12_1_1_[c], 4);
        } else if (p) {
            addCentre();
            emit(ten ? tiling10_2[c] : tiling12_2[c], 8);
        } else if (q) {
            addCentre();
            emit(ten ? tiling10_2_[c] : tiling12_2_[c], 8);
        } else if (interior(ten ? test10[c][2] : test12[c][2], 0)) {
            emit(ten ? tiling10_1_1[c] : tiling12_1_1[c], 4);
        } else {
            emit(ten ? tiling10_1_2[c] : tiling12_1_2[c], 8);
        }
        break;
    }
    case 11:
        emit(tiling11[c], 4);
        break;
    case 13: {
        int combination = 0;
        for (int q = 0; q < 6; ++q)
            combination |= face(test13[c][q]) << q;
        const int v = subconfig13[combination];
        if (v == 0) {
            emit(tiling13_1[c], 4);
        } else if (v <= 6 && v >= 1) {
            emit(tiling13_2[c][v - 1], 6);
        } else if (v >= 7 && v <= 18) {
            addCentre();
            emit(tiling13_3[c][v - 7], 10);
        } else if (v >= 19 && v <= 22) {
            addCentre();
            emit(tiling13_4[c][v - 19], 12);
        } else if (v >= 23 && v <= 26) {
            if (interior(test13[c][6], v - 23))
                emit(tiling13_5_1[c][v - 23], 6);
            else
                emit(tiling13_5_2[c][v - 23], 10);
        } else if (v >= 27 && v <= 38) {
            addCentre();
            emit(tiling13_3_[c][v - 27], 10);
        } else if (v >= 39 && v <= 44) {
            emit(tiling13_2_[c][v - 39], 6);
        } else if (v == 45) {
            emit(tiling13_1_[c], 4);
        } else {
            sink.report("Marching Cubes: impossible case 13?");
        }
        break;
    }
    case 14:
        emit(tiling14[c], 4);
        break;
    default: // 0: nothing to draw; the table holds no case above 14
        break;
    }
}

} // namespace voxira::mc33
