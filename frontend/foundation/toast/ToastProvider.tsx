import { createContext, type ReactNode, useCallback, useEffect, useMemo, useRef, useState } from "react";

export type ToastVariant = "error" | "success" | "warning";

export interface Toast {
  message: string;
  variant: ToastVariant;
  visible: boolean;
}

export interface ToastContextValue {
  toast: Toast | null;
  showToast: (message: unknown, variant?: ToastVariant) => void;
}

export const ToastContext = createContext<ToastContextValue | null>(null);

// Delay before the fade-in starts, time on screen, and fade-out before removal.
export const TOAST_SHOW_DELAY_MS = 16;
export const TOAST_VISIBLE_MS = 4000;
export const TOAST_FADE_OUT_MS = 350;

export function ToastProvider({ children }: { children: ReactNode }) {
  const [toast, setToast] = useState<Toast | null>(null);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);

  const clearTimers = useCallback(() => {
    for (const timer of timers.current) clearTimeout(timer);
    timers.current = [];
  }, []);

  const showToast = useCallback(
    (message: unknown, variant: ToastVariant = "error") => {
      clearTimers();
      setToast({ message: String(message), variant, visible: false });
      const hideAt = TOAST_SHOW_DELAY_MS + TOAST_VISIBLE_MS;
      timers.current = [
        setTimeout(() => setToast((t) => t && { ...t, visible: true }), TOAST_SHOW_DELAY_MS),
        setTimeout(() => setToast((t) => t && { ...t, visible: false }), hideAt),
        setTimeout(() => setToast(null), hideAt + TOAST_FADE_OUT_MS),
      ];
    },
    [clearTimers],
  );

  useEffect(() => clearTimers, [clearTimers]);

  const value = useMemo(() => ({ toast, showToast }), [toast, showToast]);
  return <ToastContext.Provider value={value}>{children}</ToastContext.Provider>;
}
