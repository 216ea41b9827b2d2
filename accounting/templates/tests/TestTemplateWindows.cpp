// The windows of the posting templates.
