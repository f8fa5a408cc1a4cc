#include "ui/gl_share_context.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt has no public call that makes a context the global share context once
// the application runs: the attribute alone makes one only when set before
// the application object. This is the one place that uses Qt's internal call.
#include <QtGui/private/qopenglcontext_p.h>

namespace orlavo::ui {

namespace {

QOpenGLContext* shareContext = nullptr;

void deleteShareContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete shareContext;
    shareContext = nullptr;
}

} // namespace

void ensureGlobalShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    shareContext = new QOpenGLContext;
    shareContext->setFormat(QSurfaceFormat::defaultFormat());
    shareContext->create();
    qAddPostRoutine(deleteShareContext);
    qt_gl_set_global_share_context(shareContext);
    // Widgets that draw through OpenGL look for the attribute.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace orlavo::ui
