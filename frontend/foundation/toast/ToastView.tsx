import { useToast } from "./useToast";
import "./toast.css";

/** The single message strip at the top of the window. */
export function ToastView() {
  const { toast } = useToast();
  if (!toast) return null;
  const className = `os-toast os-toast--${toast.variant}${toast.visible ? " os-toast--visible" : ""}`;
  return (
    <div className={className} role={toast.variant === "error" ? "alert" : "status"}>
      {toast.message}
    </div>
  );
}
