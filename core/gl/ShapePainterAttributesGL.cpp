/*
 * Implements an attribute set in which every member is a std::optional, so absence is a state of
 * its own. Copying is built on merge: the copy constructor overlays the source onto empty members,
 * and assignment clears first so that attributes absent in the source end absent. intersection
 * keeps what two sets hold with equal values, and equality is defined through it. print reports
 * part of the set on standard output.
 */
#include "core/gl/ShapePainterAttributesGL.h"

#include <iostream>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

// Keeps a in the result when both sets hold it with the same value.
template <class V>
void keepShared(std::optional<V>& result, const std::optional<V>& a, const std::optional<V>& b)
{
    // When the value is absent on either side or the two differ, result stays as intersection
    // cleared it.
    if (a && b && *a == *b) result = *a;
}

// One print line: the label, the value or "(none)", " at " and the value's address.
template <class V, class W> void printLine(const char* label, const std::optional<V>& value)
{
    // W is the type the value is printed as, so float attributes print through double.
    std::cout << label;
    if (value)
        std::cout << static_cast<W>(*value);
    else
        std::cout << "(none)";
    // The printed address is that of the value inside the optional, or a null pointer when it is
    // absent.
    std::cout << " at " << static_cast<const void*>(value ? &*value : nullptr) << '\n'
              << std::flush;
}

} // namespace

ShapePainterAttributesGL::ShapePainterAttributesGL()
    : displayMode_(0), lineWidth_(1.0f), transparency_(255.0f), shininess_(32.0f),
      symbolSize_(10.0f), symbolType_(1), visibility_(true)
{
}

// The members start as empty optionals, so merge copies exactly what other holds.
ShapePainterAttributesGL::ShapePainterAttributesGL(const ShapePainterAttributesGL& other)
{
    merge(other);
}

ShapePainterAttributesGL& ShapePainterAttributesGL::operator=(const ShapePainterAttributesGL& other)
{
    // Self-assignment is skipped because clearing first would empty the source before merge reads
    // it.
    if (&other != this) {
        clear();
        merge(other);
    }
    return *this;
}

ShapePainterAttributesGL::~ShapePainterAttributesGL()
{
    // The qualified call names this class's clear; an override would not be reached from a
    // destructor in any case.
    ShapePainterAttributesGL::clear();
}

void ShapePainterAttributesGL::clear()
{
    color_.reset();
    displayMode_.reset();
    lineWidth_.reset();
    transparency_.reset();
    shininess_.reset();
    smoothing_.reset();
    symbolSize_.reset();
    symbolType_.reset();
    visibility_.reset();
    beginCapFlag_.reset();
    endCapFlag_.reset();
}

void ShapePainterAttributesGL::merge(const ShapePainterAttributesGL& other)
{
    // A set merged into itself would gain nothing, and the early return keeps color_ from being
    // assigned from itself.
    if (&other == this) return;
    if (other.color_) color_ = *other.color_;
    if (other.displayMode_) displayMode_ = other.displayMode_;
    if (other.lineWidth_) lineWidth_ = other.lineWidth_;
    if (other.transparency_) transparency_ = other.transparency_;
    if (other.shininess_) shininess_ = other.shininess_;
    if (other.smoothing_) smoothing_ = other.smoothing_;
    if (other.symbolSize_) symbolSize_ = other.symbolSize_;
    if (other.symbolType_) symbolType_ = other.symbolType_;
    if (other.visibility_) visibility_ = other.visibility_;
    if (other.beginCapFlag_) beginCapFlag_ = other.beginCapFlag_;
    if (other.endCapFlag_) endCapFlag_ = other.endCapFlag_;
}

ShapePainterAttributesGL
ShapePainterAttributesGL::intersection(const ShapePainterAttributesGL& other) const
{
    ShapePainterAttributesGL result;
    // The default constructor sets seven attributes, so result is cleared to start from none.
    result.clear();
    // Vector<int>::operator== refuses vectors of different sizes, so the lengths come first.
    if (color_ && other.color_ && color_->getSize() == other.color_->getSize()) {
        // The colours are compared component by component; (255,0,0) and (255,0,0,255) already
        // differ in size and give no colour.
        bool equal = true;
        for (int i = 0; i < color_->getSize(); ++i)
            if ((*color_)[i] != (*other.color_)[i]) equal = false;
        if (equal) result.color_ = *color_;
    }
    keepShared(result.displayMode_, displayMode_, other.displayMode_);
    keepShared(result.lineWidth_, lineWidth_, other.lineWidth_);
    keepShared(result.transparency_, transparency_, other.transparency_);
    keepShared(result.shininess_, shininess_, other.shininess_);
    keepShared(result.smoothing_, smoothing_, other.smoothing_);
    keepShared(result.symbolSize_, symbolSize_, other.symbolSize_);
    keepShared(result.symbolType_, symbolType_, other.symbolType_);
    keepShared(result.visibility_, visibility_, other.visibility_);
    keepShared(result.beginCapFlag_, beginCapFlag_, other.beginCapFlag_);
    keepShared(result.endCapFlag_, endCapFlag_, other.endCapFlag_);
    return result;
}

bool ShapePainterAttributesGL::operator==(const ShapePainterAttributesGL& other) const
{
    // Because intersection drops absent attributes, two sets that both lack one compare unequal;
    // default-constructed sets, for example, have no colour.
    const ShapePainterAttributesGL s = intersection(other);
    return s.color_ && s.displayMode_ && s.lineWidth_ && s.transparency_ && s.shininess_ &&
           s.smoothing_ && s.symbolSize_ && s.symbolType_ && s.visibility_ && s.beginCapFlag_ &&
           s.endCapFlag_;
}

bool ShapePainterAttributesGL::getVisibility() const
{
    // Unlike the value_or getters, an absent flag is an error rather than false.
    if (!visibility_)
        throwError<ProgramError>("bool ShapePainterAttributesGL::getVisibility() const",
                                 "Visibility: undefined attribute");
    return *visibility_;
}

bool ShapePainterAttributesGL::getBeginCapFlag() const
{
    if (!beginCapFlag_)
        throwError<ProgramError>("bool ShapePainterAttributesGL::getBeginCapFlag() const",
                                 "Begin cap flag: undefined attribute");
    return *beginCapFlag_;
}

bool ShapePainterAttributesGL::getEndCapFlag() const
{
    if (!endCapFlag_)
        throwError<ProgramError>("bool ShapePainterAttributesGL::getEndCapFlag() const",
                                 "End cap flag: undefined attribute");
    return *endCapFlag_;
}

void ShapePainterAttributesGL::print(const std::string& title) const
{
    // An empty title prints no heading line.
    if (!title.empty()) std::cout << title << '\n' << std::flush;
    std::cout << "Color        = ";
    if (color_)
        color_->print("", std::cout);
    else
        std::cout << "(none)\n" << std::flush;
    // Smoothing, visibility and the cap flags are not printed.
    printLine<int, int>("Display mode = ", displayMode_);
    printLine<float, double>("LineWidth    = ", lineWidth_);
    printLine<float, double>("Transparency = ", transparency_);
    printLine<float, double>("Shininess    = ", shininess_);
    printLine<float, double>("Symbol size  = ", symbolSize_);
    printLine<int, int>("Symbol type  = ", symbolType_);
}

} // namespace voxira
