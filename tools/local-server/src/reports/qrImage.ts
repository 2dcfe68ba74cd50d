import qrcode from "qrcode-generator";

/** A QR code of the text as a GIF data address, for a report's QR block. */
export function qrDataUrl(text: string): string {
  const code = qrcode(0, "M");
  code.addData(text);
  code.make();
  return code.createDataURL(4, 2);
}
