import type { NextFunction, Request, Response } from "express";

// The desktop app's private origin and local development pages only.
const allowedOrigin = /^(app:\/\/main|http:\/\/(127\.0\.0\.1|localhost)(:\d+)?)$/;

export function isAllowedOrigin(origin: string | undefined): origin is string {
  return origin !== undefined && allowedOrigin.test(origin);
}

export function cors(request: Request, response: Response, next: NextFunction): void {
  const origin = request.headers.origin;
  if (isAllowedOrigin(origin)) {
    response.setHeader("Access-Control-Allow-Origin", origin);
    response.setHeader("Vary", "Origin");
  }
  if (request.method === "OPTIONS") {
    if (isAllowedOrigin(origin)) {
      response.setHeader("Access-Control-Allow-Methods", "POST");
      response.setHeader("Access-Control-Allow-Headers", "Authorization, Content-Type, X-Request-OS");
      response.setHeader("Access-Control-Max-Age", "600");
    }
    response.status(204).end();
    return;
  }
  next();
}
