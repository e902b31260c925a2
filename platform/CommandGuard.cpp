/*
 * Runs a command's work and reports an exception that leaves it in an error box, instead of
 * passing it on to the caller.
 */
#include "platform/CommandGuard.h"

#include "platform/Boxes.h"

#include <QString>
#include <exception>
#include <new>

namespace kesto {

void RunCommand(QWidget* parent, const std::function<void()>& work) {
    // std::bad_alloc derives from std::exception, so its handler has to come first.
    try {
        work();
    } catch (const std::bad_alloc&) {
        // Its own text ("std::bad_alloc") means nothing to the user.
        CurrentBoxes().Error(parent, QStringLiteral("メモリが不足しています"));
    } catch (const std::exception& failure) {
        CurrentBoxes().Error(parent, QString::fromUtf8(failure.what()));
    } catch (...) {
        CurrentBoxes().Error(parent, QStringLiteral("予期しないエラーが発生しました"));
    }
}

} // namespace kesto
