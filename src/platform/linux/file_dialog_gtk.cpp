// The file dialogs as GtkFileChooserNative: the desktop's own dialogs, through the
// desktop portal where the session has one. GTK runs only on the UI thread, so a
// worker's request hops there and the worker waits for the answer; the UI thread
// never waits, and the dialogs have no owner window, so the main window stays usable.
#include <gtk/gtk.h>

#include <array>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/file_dialog.h"
#include "platform/linux/gobject_ptr.h"

namespace quorvel::platform {

namespace {

using Paths = std::vector<std::string>;
using Answer = std::promise<Result<Paths>>;

// One dialog of each kind may be open at a time: an open dialog and a save dialog can
// stand side by side.
enum class Kind { Open, Save };

struct DialogSpec {
  Kind kind;
  std::string title;
  std::string suggested_name;
  std::string filter_name;
  std::string filter_pattern;
};

class GtkFileDialog final : public FileDialog {
 public:
  ~GtkFileDialog() override {
    // The app is closing with a dialog open: the waiting worker is let go, as if cancelled.
    const std::scoped_lock lock(mutex_);
    for (auto& pending : pending_) {
      if (pending) pending->set_value(Paths{});
      pending.reset();
    }
  }

  Result<Paths> pick_files(std::string_view title) override {
    return run(DialogSpec{Kind::Open, std::string(title), {}, {}, {}});
  }

  Result<std::optional<std::string>> choose_save_path(const SaveDialogRequest& request) override {
    auto chosen = run(DialogSpec{Kind::Save, request.title, request.suggested_name, request.filter_name,
                                 "*." + request.filter_extension});
    if (!chosen) return fail(chosen.error());
    if (chosen.value().empty()) return std::optional<std::string>();
    return std::optional(std::move(chosen.value().front()));
  }

 private:
  struct Shown {
    GtkFileDialog* dialog;
    Kind kind;
  };

  Result<Paths> run(DialogSpec spec) {
    std::future<Result<Paths>> answer;
    {
      const std::scoped_lock lock(mutex_);
      auto& pending = pending_[index(spec.kind)];
      if (pending) return fail("the file dialog is already open");
      pending = std::make_shared<Answer>();
      answer = pending->get_future();
    }
    struct Request {
      GtkFileDialog* dialog;
      DialogSpec spec;
    };
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* request = static_cast<Request*>(data);
          request->dialog->show(request->spec);
          return G_SOURCE_REMOVE;
        },
        new Request{this, std::move(spec)}, [](gpointer data) { delete static_cast<Request*>(data); });
    return answer.get();
  }

  static std::size_t index(Kind kind) { return kind == Kind::Open ? 0 : 1; }

  // On the UI thread: shows the dialog; the answer comes with its "response" signal.
  void show(const DialogSpec& spec) {
    const bool saving = spec.kind == Kind::Save;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        spec.title.c_str(), nullptr, saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
        nullptr);
    GtkFileChooser* as_chooser = GTK_FILE_CHOOSER(chooser);
    if (saving) {
      gtk_file_chooser_set_do_overwrite_confirmation(as_chooser, TRUE);
      gtk_file_chooser_set_current_name(as_chooser, spec.suggested_name.c_str());
      GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
      gtk_file_filter_set_name(filter, spec.filter_name.c_str());
      gtk_file_filter_add_pattern(filter, spec.filter_pattern.c_str());
      gtk_file_chooser_add_filter(as_chooser, filter);
    } else {
      gtk_file_chooser_set_select_multiple(as_chooser, TRUE);
    }
    g_object_set_data_full(G_OBJECT(chooser), "quorvel-shown", new Shown{this, spec.kind},
                           [](gpointer shown) { delete static_cast<Shown*>(shown); });
    g_signal_connect(chooser, "response", G_CALLBACK(on_response), nullptr);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  static void on_response(GtkNativeDialog* chooser, gint response, gpointer) {
    Paths paths;
    if (response == GTK_RESPONSE_ACCEPT) {
      GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
      for (GSList* item = names; item; item = item->next) {
        // The file system's own bytes: the commands check that they are UTF-8.
        paths.emplace_back(static_cast<const char*>(item->data));
      }
      g_slist_free_full(names, g_free);
    }
    const auto* shown = static_cast<const Shown*>(g_object_get_data(G_OBJECT(chooser), "quorvel-shown"));
    shown->dialog->answer(shown->kind, std::move(paths));
    // Released once the event that answered (a key press, a click) has run its course:
    // freed here, the dialog would get the rest of that event unrealized.
    g_idle_add(
        +[](gpointer dialog) -> gboolean {
          g_object_unref(dialog);
          return G_SOURCE_REMOVE;
        },
        chooser);
  }

  void answer(Kind kind, Paths paths) {
    const std::scoped_lock lock(mutex_);
    auto& pending = pending_[index(kind)];
    if (pending) pending->set_value(std::move(paths));
    pending.reset();
  }

  std::mutex mutex_;
  std::array<std::shared_ptr<Answer>, 2> pending_;  // by Kind
};

}  // namespace

std::unique_ptr<FileDialog> create_file_dialog() { return std::make_unique<GtkFileDialog>(); }

}  // namespace quorvel::platform
