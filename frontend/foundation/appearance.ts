import { readStored, writeStored } from "./storage";

// Theme and font size: stored settings applied to the document element, which the style
// sheet's variables follow everywhere at once.

export const THEME_KEY = "theme";
export const FONT_SIZE_KEY = "fontSize";

export const FONT_SIZES = [
  { value: "11px", label: "Normal" },
  { value: "10px", label: "Small" },
  { value: "12px", label: "Large" },
] as const;
export const DEFAULT_FONT_SIZE = "11px";

export function isDarkTheme(): boolean {
  return readStored(THEME_KEY) === "dark";
}

function showTheme(dark: boolean): void {
  if (dark) document.documentElement.setAttribute("data-theme", "dark");
  else document.documentElement.removeAttribute("data-theme");
}

export function setTheme(dark: boolean): void {
  showTheme(dark);
  writeStored(THEME_KEY, dark ? "dark" : "light");
}

export function currentFontSize(): string {
  return readStored(FONT_SIZE_KEY) ?? DEFAULT_FONT_SIZE;
}

export function fontSizeLabel(value: string): string {
  return FONT_SIZES.find((size) => size.value === value)?.label ?? value;
}

/** The size after `value` in the cycle Normal → Small → Large → Normal. */
export function nextFontSize(value: string): string {
  const index = FONT_SIZES.findIndex((size) => size.value === value);
  return (FONT_SIZES[(index + 1) % FONT_SIZES.length] as (typeof FONT_SIZES)[number]).value;
}

export function setFontSize(value: string): void {
  document.documentElement.style.setProperty("--font-size", value);
  writeStored(FONT_SIZE_KEY, value);
}

/** At page start, before anything is drawn. */
export function applyStoredAppearance(): void {
  showTheme(isDarkTheme());
  const fontSize = readStored(FONT_SIZE_KEY);
  if (fontSize) document.documentElement.style.setProperty("--font-size", fontSize);
}
