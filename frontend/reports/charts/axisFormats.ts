export const formatRounded = (value: number) => String(Math.round(value));
export const formatRoundedLocale = (value: number) => Math.round(value).toLocaleString();
