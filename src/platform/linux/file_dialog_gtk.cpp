// The file-open dialog as GtkFileChooserNative: the desktop's own dialog, through the
// desktop portal where the session has one. GTK runs only on the UI thread, so a
// worker's request hops there and the worker waits for the answer; the UI thread
// never waits, and the dialog has no owner window, so the main window stays usable.
#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/file_dialog.h"
#include "platform/linux/gobject_ptr.h"

namespace quorvel::platform {

namespace {

using Answer = std::promise<Result<std::vector<std::string>>>;

class GtkFileDialog final : public FileDialog {
 public:
  ~GtkFileDialog() override {
    // The app is closing with the dialog open: the waiting worker is let go.
    const std::scoped_lock lock(mutex_);
    if (pending_) pending_->set_value(std::vector<std::string>{});
    pending_.reset();
  }

  Result<std::vector<std::string>> pick_files(std::string_view title) override {
    std::future<Result<std::vector<std::string>>> answer;
    {
      const std::scoped_lock lock(mutex_);
      if (pending_) return fail("the file dialog is already open");
      pending_ = std::make_shared<Answer>();
      answer = pending_->get_future();
    }
    struct Request {
      GtkFileDialog* dialog;
      std::string title;
    };
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* request = static_cast<Request*>(data);
          request->dialog->show(request->title);
          return G_SOURCE_REMOVE;
        },
        new Request{this, std::string(title)}, [](gpointer data) { delete static_cast<Request*>(data); });
    return answer.get();
  }

 private:
  // On the UI thread: shows the dialog; the answer comes with its "response" signal.
  void show(const std::string& title) {
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), TRUE);
    g_signal_connect(chooser, "response", G_CALLBACK(on_response), this);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  static void on_response(GtkNativeDialog* chooser, gint response, gpointer self) {
    std::vector<std::string> paths;
    if (response == GTK_RESPONSE_ACCEPT) {
      GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
      for (GSList* item = names; item; item = item->next) {
        // The file system's own bytes: the command checks that they are UTF-8.
        paths.emplace_back(static_cast<const char*>(item->data));
      }
      g_slist_free_full(names, g_free);
    }
    static_cast<GtkFileDialog*>(self)->answer(std::move(paths));
    // Released once the event that answered (a key press, a click) has run its course:
    // freed here, the dialog would get the rest of that event unrealized.
    g_idle_add(
        +[](gpointer dialog) -> gboolean {
          g_object_unref(dialog);
          return G_SOURCE_REMOVE;
        },
        chooser);
  }

  void answer(std::vector<std::string> paths) {
    const std::scoped_lock lock(mutex_);
    if (pending_) pending_->set_value(std::move(paths));
    pending_.reset();
  }

  std::mutex mutex_;
  std::shared_ptr<Answer> pending_;  // the one dialog open at a time
};

}  // namespace

std::unique_ptr<FileDialog> create_file_dialog() { return std::make_unique<GtkFileDialog>(); }

}  // namespace quorvel::platform
