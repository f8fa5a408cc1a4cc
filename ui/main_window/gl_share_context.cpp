#include "ui/main_window/gl_share_context.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt makes the global share context only while the application object is
// being built, and only if asked before. Made later, it needs Qt's internal
// calls: the one that installs the context, and the attribute set without
// the warning that setAttribute gives once the application runs (the flag
// itself is all the attribute is at that point). This is the one file that
// uses Qt's private headers; they come with the exact Qt version built
// against.
#include <QtCore/private/qcoreapplication_p.h>
#include <QtGui/private/qopenglcontext_p.h>

namespace orlavo::ui {

namespace {

QOpenGLContext* shareContext = nullptr;

void deleteShareContext()
{
    if (qt_gl_global_share_context() == shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete shareContext;
    shareContext = nullptr;
}

} // namespace

void ensureGlobalShareContext()
{
    if (qt_gl_global_share_context())
        return;
    shareContext = new QOpenGLContext;
    shareContext->setFormat(QSurfaceFormat::defaultFormat());
    shareContext->create();
    qAddPostRoutine(deleteShareContext);
    qt_gl_set_global_share_context(shareContext);
    // Widgets that draw through OpenGL look for the attribute.
    QCoreApplicationPrivate::attribs |= 1u << Qt::AA_ShareOpenGLContexts;
}

} // namespace orlavo::ui
