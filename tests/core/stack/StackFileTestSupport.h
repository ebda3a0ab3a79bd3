#pragma once

// Stack files written and read by the tests: file texts in a temporary directory, reads that
// collect the reader's messages, and the small stack of one slice, one model and one pose.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Pose.h"
#include "core/stack/Stack.h"
#include "core/stack/StackReader.h"
#include "core/stack/StackSlice.h"
#include "core/stack/StackWriter.h"
#include "tests/core/stack/StackImagesTestSupport.h"
#include "tests/support/FileText.h"

namespace voxira::test {

using voxira::testing::fileText;

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What one read left: the reader's messages and failure count.
struct StackRead {
    bool opened = false;
    std::vector<std::string> messages;
    int failed = 0;
};

class StackFiles : public StackImageFiles {
protected:
    // Writes the text as a stack file and reads it into `stack`.
    StackRead readText(const std::string& text, const std::string& name = "read.sdf")
    {
        writeText(dir.file(name), text);
        return readFile(dir.file(name));
    }
    StackRead readFile(const std::string& path)
    {
        StackReader reader;
        StackRead result;
        result.opened = reader.read(stack, path);
        result.messages = reader.getMessages();
        result.failed = reader.hasFailed();
        return result;
    }
    // Writes `s` to the file and returns the file's text ("" when the write failed).
    std::string writeStack(const Stack& s, const std::string& path)
    {
        StackWriter writer;
        if (!writer.write(s, path)) return {};
        return fileText(path);
    }

    // The stack of one 512 x 512 slice in the directory, one polygon of nine vertices and
    // one pose.
    void buildSmallStack(Stack& s)
    {
        s.setName("stack1");
        PixelCalibration calibration = s.getPixelCalibration();
        calibration.setAspectRatio(1.0f);
        calibration.setPixelWidth(0.5f);
        s.setPixelCalibration(calibration);
        s.setSliceSpacing(1.0f);
        s.setLastSegmentedSlice("s1");
        StackSlice* slice = addFile(s, greyTiff("s1.tif", 512, 512));
        slice->setName("s1");
        slice->setPixelCalibration(calibration);
        Model* model = new Model;
        model->setName("cells");
        s.addModel(model);
        newItem(model, slice,
                {{10, 10},
                 {20, 10},
                 {30, 12},
                 {40, 15},
                 {45, 20},
                 {48, 30},
                 {45, 40},
                 {30, 45},
                 {15, 30}});
        Pose* pose = new Pose;
        pose->setName("front");
        pose->setRotationX(-90);
        pose->setOwner(&s);
        pose->attach();
    }

    Stack stack;
};

} // namespace voxira::test
