/*
 * Paints the viewer background either as a plain clear of colour and depth to the stored colour
 * or, in gradient mode, as one quad covering the viewport under an identity orthographic
 * projection. The quad's bottom edge is a third of the colour and its top edge is the full colour.
 */
#include "core/gl/BackgroundGL.h"

#include "core/gl/GLCalls.h"

namespace voxira {

BackgroundGL::BackgroundGL() : colour(4)
{
    colour[0] = 85;
    colour[1] = 170;
    colour[2] = 255;
    colour[3] = 255;
}

void BackgroundGL::paint() const
{
    // Uniform mode scales each 0..255 component to 0..1, so 170 becomes about 0.667.
    if (!gradient) {
        glClearColor(static_cast<float>(colour[0]) / 255.0f, static_cast<float>(colour[1]) / 255.0f,
                     static_cast<float>(colour[2]) / 255.0f,
                     static_cast<float>(colour[3]) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The caller's projection is pushed here and popped at the end; the modelview is reset to
    // identity and not restored.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // With depth writes off, the quad at depth 0 leaves the freshly cleared depth buffer for the
    // scene drawn after it.
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    // Integer division: 170 / 3 = 56 and 255 / 3 = 85 give the darker bottom colour.
    glColor3ub(gl::colorByte(colour[0] / 3), gl::colorByte(colour[1] / 3),
               gl::colorByte(colour[2] / 3));
    glVertex2s(-1, -1);
    glVertex2s(1, -1);
    glColor3ub(gl::colorByte(colour[0]), gl::colorByte(colour[1]), gl::colorByte(colour[2]));
    glVertex2s(1, 1);
    glVertex2s(-1, 1);
    glEnd();
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

} // namespace voxira
