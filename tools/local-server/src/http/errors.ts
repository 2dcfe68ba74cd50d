/** A refusal with the status and the text the client shows to the user. */
export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export const badRequest = (message: string) => new HttpError(400, message);
export const unauthorized = (message: string) => new HttpError(401, message);
export const notFound = (message: string) => new HttpError(404, message);
// 403 would end the client's session, so refusals of a signed-in user's rights
// and of a busy record are 409 with a text that says why.
export const conflict = (message: string) => new HttpError(409, message);
