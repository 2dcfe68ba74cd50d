import type { QuickJSWASMModule } from "quickjs-emscripten-core";

/**
 * The QuickJS interpreter, compiled to WebAssembly, loaded on first use: the module and its
 * .wasm file are separate chunks of the build, fetched from the app's own origin, so pages
 * without calculations never pay for them.
 */
let loading: Promise<QuickJSWASMModule> | undefined;

export function loadCalculationEngine(): Promise<QuickJSWASMModule> {
  loading ??= (async () => {
    const [{ newQuickJSWASMModuleFromVariant }, variant] = await Promise.all([
      import("quickjs-emscripten-core"),
      import("@jitl/quickjs-wasmfile-release-sync"),
    ]);
    return newQuickJSWASMModuleFromVariant(variant.default);
  })();
  loading.catch(() => {
    loading = undefined;
  });
  return loading;
}
